#pragma once

#include <functional>

// Runs work on the main (GUI) thread's event loop. With wait, the caller blocks until the work has
// returned; called on the main thread itself, the work runs at once. Needs a QCoreApplication.
void performOnMainThread(std::function<void()> work, bool waitUntilDone);

bool isMainThread();
