#pragma once

#include "ui/Label.h"
#include "ui/ViewController.h"

#include <QPointer>

#include <array>

// The pairing screen: each time its view is built it makes a new passcode, offers it through the
// sync screen it is on, and shows it in four large digits for the user to type on the computer.
class KTWSyncAddLibraryController : public ui::ViewController {
    Q_OBJECT
public:
    explicit KTWSyncAddLibraryController(QObject* parent = nullptr);

    // Too many wrong passcodes were typed: the one shown no longer pairs.
    void showPasscodeWithdrawn();

    QString passcodeString() const { return m_passcodeString; }
    ui::Label* passcodeDigitLabel(int index) const { return m_passcodeDigitLabels.at(index); }
    ui::Label* instructionsLabel() const { return m_instructionsLabel; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    std::array<QPointer<ui::Label>, 4> m_passcodeDigitLabels;
    QString m_passcodeString;
    QPointer<ui::Label> m_instructionsLabel;
};
