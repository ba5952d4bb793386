/*
 * Lays out a picker view over the whole frame, or below a toolbar with a caption and a Done
 * button. The constructor does all the placing, and from then on the autoresizing masks follow
 * changes of size. A tap on Done goes straight to the delegate; the rows come from whoever sets
 * the picker view's data source.
 */
#include "library/PLFolderPicker.h"

#include "library/PLFolderPickerDelegate.h"
#include "ui/Autoresizing.h"
#include "ui/BarButton.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/PickerView.h"
#include "ui/Theme.h"
#include "ui/Toolbar.h"

#include <QPointer>

using namespace ui;

namespace {
constexpr int kCaptionGap = 6;
} // namespace

PLFolderPicker::PLFolderPicker(
    const QRect& frame, bool withToolbar, PLFolderPickerDelegate* delegate, QWidget* parent)
    : QWidget(parent)
    , m_pickerView(new PickerView(this))
{
    setGeometry(frame);
    // The screens that pick something else with it name it after that.
    m_pickerView->setAccessibleName(QStringLiteral("Folder"));
    const QRect bounds(QPoint(), frame.size());
    int pickerTop = 0;
    if (withToolbar) {
        m_toolbar = new Toolbar(this);
        m_toolbar->setGeometry(0, 0, bounds.width(), Toolbar::kHeight);
        m_toolbar->setTintColor(ui::Theme::kBarTint);
        Autoresizing::setMask(m_toolbar, Autoresizing::FlexibleWidth);
        // Made with an empty action because the real one passes the button itself as sender, and
        // so can only be set once the button exists.
        m_doneButton = new BarButtonItem(BarButtonItem::SystemItem::Done, {}, this);
        QPointer<BarButtonItem> done(m_doneButton);
        m_doneButton->setAction([target = DelegatePointer<PLFolderPickerDelegate>(delegate), done] {
            // Looked up at each tap; without a delegate the tap does nothing.
            if (PLFolderPickerDelegate* delegate = target)
                delegate->pickerDone(done);
        });
        m_toolbar->setItems(
            { new BarButtonItem(BarButtonItem::SystemItem::FlexibleSpace, {}, this), m_doneButton });

        // Over the toolbar, centred in the room that Done leaves, so that it does not crowd the
        // button; the label takes no touches, so Done still gets them.
        m_caption = new Label(QStringLiteral("Please choose a folder"), this);
        // The button has a position only after setItems(). With Done at x 260, room is 254 and the
        // caption runs from 6 for 248 points, ending 6 short of the button. In a very narrow frame
        // the width stops at 0 instead of going negative.
        const int room = m_toolbar->buttonFor(m_doneButton)->x() - kCaptionGap;
        m_caption->setGeometry(kCaptionGap, 0, std::max(0, room - kCaptionGap), Toolbar::kHeight);
        m_caption->setTextAlignment(Qt::AlignCenter);
        m_caption->setTextColor(Qt::white);
        m_caption->setBackgroundColor(Qt::transparent);
        Autoresizing::setMask(m_caption, Autoresizing::FlexibleWidth);
        pickerTop = Toolbar::kHeight;
    }
    // A frame 260 high with a 44-point toolbar leaves the picker 216; one lower than the toolbar
    // leaves it 0. Later changes of height go to the picker alone.
    m_pickerView->setGeometry(0, pickerTop, bounds.width(), std::max(0, bounds.height() - pickerTop));
    m_pickerView->setShowsSelectionIndicator(true);
    Autoresizing::setMask(m_pickerView, Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
}

void PLFolderPicker::reloadMyView()
{
    m_pickerView->reloadAllComponents();
}
