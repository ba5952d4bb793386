#pragma once

#include <memory>

class AddressBook;
class BackendModel;
class UserDefaults;

// What the e-mail screen needs of the application: a web-service client of its own, the user
// defaults, and the address book that the contact chooser searches. The application provides it
// for a run; tests provide their own.
class PLSharingContext {
public:
    virtual ~PLSharingContext() = default;

    // A web-service client of the screen's own, which it keeps while it lives: one request at a
    // time, and its notification comes to whoever listens.
    virtual std::unique_ptr<BackendModel> makeBackendModel() = 0;
    // Where the sender of the last send that passed the checks is remembered ("FromAddress").
    virtual UserDefaults& userDefaults() = 0;
    // What the contact chooser searches, from threads of its own: shared, so that a search still
    // running when the screen goes keeps it.
    virtual std::shared_ptr<const AddressBook> addressBook() = 0;
};
