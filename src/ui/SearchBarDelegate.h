#pragma once

#include "ui/Delegate.h"

#include <QString>

namespace ui {

class SearchBar;

// What a search bar asks and tells; textDidChange comes for each change the user makes.
class SearchBarDelegate : public Delegate {
public:
    virtual bool searchBarShouldBeginEditing(SearchBar*) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar*) { }
    virtual bool searchBarShouldEndEditing(SearchBar*) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar*) { }
    virtual void textDidChange(SearchBar*, const QString&) { }
    virtual void searchBarSearchButtonClicked(SearchBar*) { }

protected:
    ~SearchBarDelegate() = default;
};

} // namespace ui
