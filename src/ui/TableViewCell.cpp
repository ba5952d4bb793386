/*
 * Lays out, paints and wires up one table row. The table hands over its identity and the row's
 * place through setTableInfo() and the permitted controls through setEditingControls(), then
 * switches modes with setEditing() and setShowingDeleteConfirmation(). These setters store flags
 * and end in layoutSubviews(), which alone decides what is visible and how much width is left for
 * the content. Taps and drags on the child controls go back to the table, looked up at the time of
 * the event. Selection and highlight skip the layout: they recolour the texts and repaint.
 */
#include "ui/TableViewCell.h"

#include "ui/Animation.h"
#include "ui/CellDeleteButton.h"
#include "ui/CellDetailButton.h"
#include "ui/CellEditControl.h"
#include "ui/CellReorderGrip.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {

// Both the width of the edit control and the distance the content moves right in edit mode, so the
// two meet without overlapping.
constexpr int kIndent = 38;
constexpr int kReorderWidth = 38;
constexpr int kDeleteWidth = 64;
constexpr int kAccessoryWidth = 30;
constexpr double kEditSeconds = 0.3;

const QColor kSelectedTop(5, 140, 245);
const QColor kSelectedBottom(1, 94, 230);

} // namespace

// The content view is declared before the labels and the image view in the class, so it exists
// when they take it as their parent.
TableViewCell::TableViewCell(Style style, const QString& reuseIdentifier, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_reuseIdentifier(reuseIdentifier)
    , m_contentView(new QWidget(this))
    , m_textLabel(new Label(m_contentView))
    , m_detailLabel(new Label(m_contentView))
    , m_imageView(new ImageView(m_contentView))
    , m_editControl(new CellEditControl(this))
    , m_reorderControl(new CellReorderGrip(
          [this](int phase, const QPoint& pos) {
              // A cell that has no table, or whose table has been destroyed, ignores the gesture.
              if (TableView* table = tableView())
                  table->reorderGesture(this, phase, pos);
          },
          this))
    , m_deleteButton(new CellDeleteButton(this))
{
    // The layout at the end of the constructor needs a size to work from; a hidden widget gets its
    // resize event only when it is shown.
    resize(320, 44);
    // A child not hidden explicitly would appear together with the cell. The getters for the
    // controls also rely on this flag.
    m_editControl->hide();
    m_reorderControl->hide();
    m_deleteButton->hide();
    m_imageView->hide();
    connect(m_editControl, &QAbstractButton::clicked, this, [this] {
        if (TableView* table = tableView())
            table->m_touch.editControlTapped(this);
    });
    connect(m_deleteButton, &QAbstractButton::clicked, this, [this] {
        if (TableView* table = tableView())
            table->m_touch.deleteConfirmed(this);
    });

    m_textLabel->setHighlightedTextColor(Qt::white);
    m_detailLabel->setHighlightedTextColor(Qt::white);
    switch (style) {
    case Style::Default:
        m_textLabel->setFont(Font::boldSystemFontOfSize(20));
        // The layout for this style never places or shows the detail label again.
        m_detailLabel->hide();
        break;
    case Style::Value1:
        m_textLabel->setFont(Font::boldSystemFontOfSize(17));
        m_detailLabel->setFont(Font::systemFontOfSize(17));
        m_detailLabel->setTextColor(QColor(56, 84, 135));
        m_detailLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case Style::Value2:
        m_textLabel->setFont(Font::boldSystemFontOfSize(12));
        m_textLabel->setTextColor(QColor(82, 102, 145));
        m_textLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_detailLabel->setFont(Font::boldSystemFontOfSize(15));
        break;
    case Style::Subtitle:
        m_textLabel->setFont(Font::boldSystemFontOfSize(18));
        m_detailLabel->setFont(Font::systemFontOfSize(14));
        m_detailLabel->setTextColor(QColor(128, 128, 128));
        break;
    }
    // Inside a constructor the call reaches this class's version only, so an override of
    // layoutSubviews() first runs on a later layout.
    layoutSubviews();
}

void TableViewCell::setAccessoryType(AccessoryType type)
{
    m_accessory = type;
    delete m_detailButton;
    // layoutSubviews() tests this pointer, so it must not keep the address of the deleted button.
    m_detailButton = nullptr;
    if (type == AccessoryType::DetailDisclosureButton) {
        m_detailButton = new CellDetailButton(this);
        connect(m_detailButton, &QAbstractButton::clicked, this, [this] {
            if (TableView* table = tableView())
                table->accessoryTapped(this);
        });
        m_detailButton->show();
    }
    layoutSubviews();
    update();
}

// The previous view is deleted, unless the same one is passed again. The pointer is guarded, so a
// view destroyed elsewhere reads as null and the standard accessory returns at the next layout.
void TableViewCell::setAccessoryView(QWidget* view)
{
    if (m_accessoryView && m_accessoryView != view)
        delete m_accessoryView.data();
    m_accessoryView = view;
    if (view) {
        view->setParent(this);
        // Changing the parent hides a widget, so it has to be shown again; the layout below hides
        // it once more while the row is editing or confirming.
        view->show();
    }
    layoutSubviews();
}

void TableViewCell::setShowsReorderControl(bool shows)
{
    m_showsReorder = shows;
    layoutSubviews();
}

TableView* TableViewCell::tableView() const
{
    // The header only forward-declares the table, hence a guarded QWidget pointer and a cast here.
    // The cast holds because setTableInfo() stores a TableView.
    return static_cast<TableView*>(m_table.data());
}

QAbstractButton* TableViewCell::editingControl() const
{
    // isHidden() reports the explicit flag, so a control counts as shown even while the cell
    // itself is not yet on screen.
    return m_editControl->isHidden() ? nullptr : m_editControl;
}

QWidget* TableViewCell::reorderControl() const
{
    return m_reorderControl->isHidden() ? nullptr : m_reorderControl;
}

QAbstractButton* TableViewCell::deleteConfirmationButton() const
{
    return m_deleteButton->isHidden() ? nullptr : m_deleteButton;
}

QAbstractButton* TableViewCell::accessoryButton() const
{
    return m_detailButton && !m_detailButton->isHidden() ? m_detailButton : nullptr;
}

// Requests a repaint only; the content height, which also depends on grouped, follows at the next
// layout.
void TableViewCell::setTableInfo(
    TableView* table, bool grouped, GroupPosition position, const QColor& separator)
{
    m_table = table;
    m_grouped = grouped;
    m_position = position;
    m_separator = separator;
    update();
}

// These are permissions: nothing appears until setEditing(true). With style None the row has no
// edit control but is still indented if indent is set.
void TableViewCell::setEditingControls(EditingStyle style, bool indent, bool reorder)
{
    m_editingStyle = style;
    m_indent = indent;
    m_reorderAllowed = reorder;
    m_editControl->setEditingStyle(style);
    layoutSubviews();
}

void TableViewCell::setEditing(bool editing, bool animated)
{
    m_editing = editing;
    // Leaving edit mode also withdraws an open delete button; entering it keeps one.
    if (!editing)
        m_confirming = false;
    m_editControl->setConfirming(m_confirming);
    layoutSubviews(animated);
}

// Independent of edit mode, so a row that is not being edited can show its delete button too.
void TableViewCell::setShowingDeleteConfirmation(bool showing, bool animated)
{
    m_confirming = showing;
    m_editControl->setConfirming(showing);
    layoutSubviews(animated);
}

void TableViewCell::setSelected(bool selected, bool)
{
    m_selected = selected;
    updateHighlight();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    m_highlighted = highlighted;
    updateHighlight();
}

void TableViewCell::updateHighlight()
{
    // paintEvent() uses the same test for the background; the two must agree, or white text could
    // land on a white row.
    const bool lit = (m_selected || m_highlighted) && m_selectionStyle != SelectionStyle::None;
    // The search is recursive, so labels a subclass puts anywhere inside the content view change
    // too. One added while the row is lit waits for the next call.
    for (Label* label : m_contentView->findChildren<Label*>())
        label->setHighlighted(lit);
    for (TextField* field : m_contentView->findChildren<TextField*>())
        field->setHighlighted(lit);
    update();
}

// Either flag alone keeps a row lit, so both are cleared. Text, image and accessory stay as they
// were for the next user of the cell to replace.
void TableViewCell::prepareForReuse()
{
    setHighlighted(false, false);
    setSelected(false, false);
}

void TableViewCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

// Works inward from both edges: left and right start at the cell's sides and each visible control
// moves one of them. Only the content view's frame is animated; the controls take their places at
// once.
void TableViewCell::layoutSubviews(bool animated)
{
    const double seconds = animated ? kEditSeconds : 0.0;
    const int h = height();
    const bool showEditControl = m_editing && m_editingStyle != EditingStyle::None;
    int left = m_editing && m_indent ? kIndent : 0;
    int right = width();

    m_editControl->setGeometry(0, 0, kIndent, h);
    m_editControl->setVisible(showEditControl);

    // The grip gives way to the delete button, which needs the same edge.
    const bool reorder = m_editing && m_showsReorder && m_reorderAllowed && !m_confirming;
    m_reorderControl->setVisible(reorder);
    if (reorder) {
        m_reorderControl->setGeometry(width() - kReorderWidth, 0, kReorderWidth, h);
        right -= kReorderWidth;
    }
    m_deleteButton->setVisible(m_confirming);
    // In a cell 320 wide the button spans 248 to 312 and the content ends at 240, leaving 8 on
    // either side of the button.
    if (m_confirming) {
        m_deleteButton->setGeometry(width() - kDeleteWidth - 8, (h - 30) / 2, kDeleteWidth, 30);
        m_deleteButton->raise();
        right = width() - kDeleteWidth - 16;
    }

    // False in both modes that use the right edge, so the accessory cannot overwrite the limit set
    // above.
    const bool accessoryShown = !m_editing && !m_confirming;
    // A custom view takes precedence over the accessory type. One 20 wide in a cell of 320 sits at
    // 290 and ends the content at 280.
    if (m_accessoryView) {
        m_accessoryView->setVisible(accessoryShown);
        const QSize s = m_accessoryView->size();
        m_accessoryView->move(width() - s.width() - 10, (h - s.height()) / 2);
        if (accessoryShown)
            right = width() - s.width() - 20;
    } else if (accessoryShown && m_accessory != AccessoryType::None) {
        right = width() - kAccessoryWidth;
    }
    if (m_detailButton) {
        m_detailButton->setVisible(accessoryShown && !m_accessoryView);
        m_detailButton->setGeometry(width() - kAccessoryWidth - 4, 0, kAccessoryWidth, h);
    }

    // A plain row gives up its last pixel line, where paintEvent() draws the separator that a
    // child would cover. A plain 320 by 44 row in edit mode, indented and without a grip, gets
    // content at 38, 282 wide and 43 high.
    const QRect content(left, 0, std::max(0, right - left), h - (m_grouped ? 0 : 1));
    Animation::setFrame(m_contentView, content, seconds);

    // The standard layout of the content view.
    const int cw = content.width();
    // Sizes come from the target frame, since the content view may still be on its way there.
    const int ch = content.height();
    int textX = 10;
    if (!m_imageView->image().isNull()) {
        // Size in layout units, not pixels: an image 58 pixels wide with a device ratio of 2 takes
        // 29, and the text then starts at 49.
        const QSize s = m_imageView->image().deviceIndependentSize().toSize();
        m_imageView->setGeometry(10, (ch - s.height()) / 2, s.width(), s.height());
        m_imageView->show();
        textX = 10 + s.width() + 10;
    } else {
        m_imageView->hide();
    }
    const int textW = std::max(0, cw - textX - 10);
    switch (m_style) {
    case Style::Default:
        m_textLabel->setGeometry(textX, 0, textW, ch);
        break;
    case Style::Value1:
        m_textLabel->setGeometry(textX, 0, textW / 2, ch);
        // The detail label takes the remainder, so an odd width loses nothing: 301 splits into 150
        // and 151.
        m_detailLabel->setGeometry(textX + textW / 2, 0, textW - textW / 2, ch);
        break;
    case Style::Value2:
        m_textLabel->setGeometry(textX, 0, 67, ch);
        m_detailLabel->setGeometry(textX + 73, 0, std::max(0, textW - 73), ch);
        break;
    case Style::Subtitle:
        // The two lines meet at the middle: with a content height of 44 the title covers 0 to 22
        // and the detail 22 to 40.
        m_textLabel->setGeometry(textX, ch / 2 - 22, textW, 22);
        m_detailLabel->setGeometry(textX, ch / 2, textW, 18);
        break;
    }
}

QPainterPath TableViewCell::groupShape() const
{
    // The half-pixel inset puts the one-pixel outline on pixel centres, so it stays sharp and
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double r = 9;
    const bool roundTop = m_position == GroupPosition::Single || m_position == GroupPosition::Top;
    const bool roundBottom = m_position == GroupPosition::Single || m_position == GroupPosition::Bottom;
    QPainterPath shape;
    // Runs clockwise from the left side, starting below the corner when the top is round, so that
    // closing the path draws the left edge.
    shape.moveTo(box.left(), box.top() + (roundTop ? r : 0));
    if (roundTop) {
        shape.quadTo(box.left(), box.top(), box.left() + r, box.top());
        shape.lineTo(box.right() - r, box.top());
        shape.quadTo(box.right(), box.top(), box.right(), box.top() + r);
    } else {
        shape.lineTo(box.left(), box.top());
        shape.lineTo(box.right(), box.top());
    }
    if (roundBottom) {
        shape.lineTo(box.right(), box.bottom() - r);
        shape.quadTo(box.right(), box.bottom(), box.right() - r, box.bottom());
        shape.lineTo(box.left() + r, box.bottom());
        shape.quadTo(box.left(), box.bottom(), box.left(), box.bottom() - r);
    } else {
        shape.lineTo(box.right(), box.bottom());
        shape.lineTo(box.left(), box.bottom());
    }
    shape.closeSubpath();
    return shape;
}

void TableViewCell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool lit = (m_selected || m_highlighted) && m_selectionStyle != SelectionStyle::None;
    QBrush fill(Qt::white);
    if (lit) {
        // Spans the whole height, so taller rows stretch the same two colours.
        QLinearGradient g(0, 0, 0, height());
        const bool gray = m_selectionStyle == SelectionStyle::Gray;
        g.setColorAt(0, gray ? QColor(190, 190, 190) : kSelectedTop);
        g.setColorAt(1, gray ? QColor(140, 140, 140) : kSelectedBottom);
        fill = g;
    }
    if (m_grouped) {
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = groupShape();
        p.fillPath(shape, fill);
        p.setPen(QPen(QColor(171, 171, 171), 1));
        p.drawPath(shape);
    } else {
        // A plain row is a rectangle: nothing to smooth, and long lists paint many of them.
        p.fillRect(rect(), fill);
        p.fillRect(0, height() - 1, width(), 1, m_separator);
    }

    // What follows paints the standard accessory, which gives way in the same cases as in
    // layoutSubviews(). The detail button is a child widget and paints itself.
    if (m_editing || m_confirming || m_accessoryView)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    // In a cell 320 wide this is 302, so the arrow runs from 298 to 304, clear of the content,
    // which ends at 290.
    const int cx = width() - 18;
    const int cy = height() / 2;
    if (m_accessory == AccessoryType::DisclosureIndicator) {
        p.setPen(
            QPen(lit ? Qt::white : QColor(128, 128, 128), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawPolyline(QPolygonF({ QPointF(cx - 4, cy - 6), QPointF(cx + 2, cy), QPointF(cx - 4, cy + 6) }));
    } else if (m_accessory == AccessoryType::Checkmark) {
        p.setPen(QPen(lit ? Qt::white : QColor(50, 79, 133), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({ QPointF(cx - 8, cy), QPointF(cx - 3, cy + 5), QPointF(cx + 5, cy - 7) }));
    }
}

} // namespace ui
