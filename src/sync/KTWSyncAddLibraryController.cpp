/*
 * Shows the pairing passcode and follows its state. loadView generates a passcode, offers it
 * through the navigation controller and lays out one label per digit over a backdrop image. When
 * the passcode is withdrawn, the same labels are overwritten in place, and a new passcode comes
 * with the next loadView.
 */
#include "sync/KTWSyncAddLibraryController.h"

#include "sync/KTWSyncNavigationController.h"
#include "sync/SyncPasscode.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/ScreenBackground.h"
#include "ui/Theme.h"

namespace {

using ui::Theme::kViewHeight;
using ui::Theme::kViewWidth;
// Where the backdrop's digit slots are.
constexpr int kDigitLeft[] = { 37, 101, 165, 229 };
// Each slot is 54 wide and the left edges are 64 apart, which leaves gaps of 10: the first slot
// ends at 91 and the second starts at 101.
constexpr int kDigitTop = 96;
constexpr int kDigitWidth = 54;
constexpr int kDigitHeight = 70;

const QString kWithdrawnDigit = QStringLiteral("-");

} // namespace

KTWSyncAddLibraryController::KTWSyncAddLibraryController(QObject* parent)
    : ui::ViewController(parent)
{
    setTitle(QStringLiteral("Add Computer"));
}

void KTWSyncAddLibraryController::loadView()
{
    // A new passcode every time: the one of an earlier visit no longer pairs.
    int passcode = SyncPasscode::generatePasscode();
    // The passcode is read back after it is set, so the digits show what is really on offer. Under
    // another kind of navigation controller the generated passcode is shown but offered to nobody.
    if (auto* coordinator = qobject_cast<KTWSyncNavigationController*>(navigationController())) {
        coordinator->setPasscode(passcode);
        passcode = coordinator->passcode();
    }
    m_passcodeString = SyncPasscode::format(passcode);

    QWidget* view = ui::ScreenBackground::makeView(QStringLiteral("sync_passcode.png"));

    auto* caption = new ui::Label(QStringLiteral("Passcode"), view);
    caption->setFont(ui::Font::boldSystemFontOfSize(20));
    caption->setTextColor(Qt::white);
    caption->setShadowColor(QColor(0, 0, 0, 160));
    caption->setTextAlignment(Qt::AlignCenter);
    caption->setGeometry(20, 52, kViewWidth - 40, 30);

    for (int i = 0; i < 4; ++i) {
        // mid gives an empty string past the end, so a shorter text would leave the last slots
        // blank.
        auto* digit = new ui::Label(m_passcodeString.mid(i, 1), view);
        digit->setFont(ui::Font::boldSystemFontOfSize(44));
        digit->setTextColor(QColor(43, 49, 56));
        digit->setShadowColor(Qt::white);
        digit->setShadowOffset(QPoint(0, 1));
        digit->setTextAlignment(Qt::AlignCenter);
        digit->setGeometry(kDigitLeft[i], kDigitTop, kDigitWidth, kDigitHeight);
        // Held through QPointer, which turns null once the label is destroyed.
        m_passcodeDigitLabels[i] = digit;
    }

    m_instructionsLabel = new ui::Label(view);
    m_instructionsLabel->setFont(ui::Font::systemFontOfSize(15));
    m_instructionsLabel->setTextColor(QColor(58, 64, 71));
    m_instructionsLabel->setShadowColor(QColor(255, 255, 255, 180));
    m_instructionsLabel->setShadowOffset(QPoint(0, 1));
    m_instructionsLabel->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_instructionsLabel->setNumberOfLines(0);
    // The height fills the view from 196 down to a margin of 20 at the bottom.
    m_instructionsLabel->setGeometry(20, 196, kViewWidth - 40, kViewHeight - 196 - 20);
    m_instructionsLabel->setText(QStringLiteral(
        "To enable syncing, open the \"Ferry\" application on your computer, choose this iPhone "
        "from the devices list, then enter the passcode above."));
    setView(view);
}

void KTWSyncAddLibraryController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // The controller may be shown without a navigation stack, and then there is no bar to tint.
    if (ui::NavigationController* navigation = navigationController())
        navigation->navigationBar()->setTintColor(ui::Theme::kBarTint);
}

void KTWSyncAddLibraryController::showPasscodeWithdrawn()
{
    // The labels are created in loadView and used below without a null check, so the view has to
    // exist first.
    view();
    // Just the labels change; passcodeString() still returns the withdrawn passcode.
    for (const QPointer<ui::Label>& digit : m_passcodeDigitLabels)
        digit->setText(kWithdrawnDigit);
    m_instructionsLabel->setText(QStringLiteral(
        "This passcode was entered wrongly too many times and no longer works. Go back and choose \"Add "
        "Computer...\" for a new passcode."));
}
