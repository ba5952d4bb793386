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

    virtual std::unique_ptr<BackendModel> makeBackendModel() = 0;
    virtual UserDefaults& userDefaults() = 0;
    // Searched from background threads, each search reading it afresh.
    virtual std::shared_ptr<const AddressBook> addressBook() = 0;
};
