#include "ui/TableViewCell.h"

#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace ui {

namespace {

constexpr int kIndent = 38;
constexpr int kReorderWidth = 38;
constexpr int kDeleteWidth = 64;
constexpr int kAccessoryWidth = 30;
constexpr double kEditSeconds = 0.3;

const QColor kSelectedTop(5, 140, 245);
const QColor kSelectedBottom(1, 94, 230);

// The round delete (red, minus) or insert (green, plus) control; the minus turns upright while
// the row's delete button shows.
class EditControl : public QAbstractButton {
public:
    explicit EditControl(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        resize(kIndent, 44);
    }
    TableViewCell::EditingStyle style = TableViewCell::EditingStyle::Delete;
    bool confirming = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QRectF circle(0, 0, 22, 22);
        circle.moveCenter(QRectF(rect()).center());
        const bool insert = style == TableViewCell::EditingStyle::Insert;
        QLinearGradient g(circle.topLeft(), circle.bottomLeft());
        g.setColorAt(0, insert ? QColor(110, 200, 90) : QColor(240, 100, 90));
        g.setColorAt(1, insert ? QColor(40, 150, 30) : QColor(200, 20, 20));
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(g);
        p.drawEllipse(circle);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        const QPointF c = circle.center();
        if (insert) {
            p.drawRect(QRectF(c.x() - 6, c.y() - 1.5, 12, 3));
            p.drawRect(QRectF(c.x() - 1.5, c.y() - 6, 3, 12));
        } else if (confirming) {
            p.drawRect(QRectF(c.x() - 1.5, c.y() - 6, 3, 12));
        } else {
            p.drawRect(QRectF(c.x() - 6, c.y() - 1.5, 12, 3));
        }
    }
};

// The grip at the right of a movable row in edit mode; a drag on it moves the row.
class ReorderGrip : public QWidget {
public:
    using Handler = std::function<void(int phase, const QPoint& globalPos)>;
    ReorderGrip(Handler handler, QWidget* parent)
        : QWidget(parent)
        , m_handler(std::move(handler))
    {
        resize(kReorderWidth, 44);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(QColor(150, 150, 150), 2));
        const int cx = width() / 2;
        const int cy = height() / 2;
        for (int dy : { -5, 0, 5 })
            p.drawLine(cx - 8, cy + dy, cx + 8, cy + dy);
    }
    void mousePressEvent(QMouseEvent* e) override { m_handler(0, e->globalPosition().toPoint()); }
    void mouseMoveEvent(QMouseEvent* e) override { m_handler(1, e->globalPosition().toPoint()); }
    void mouseReleaseEvent(QMouseEvent* e) override { m_handler(2, e->globalPosition().toPoint()); }

private:
    Handler m_handler;
};

// The red "Delete" button of a row.
class DeleteButton : public QAbstractButton {
public:
    explicit DeleteButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setText(QStringLiteral("Delete"));
        setFont(Font::boldSystemFontOfSize(14));
        resize(kDeleteWidth, 30);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, isDown() ? QColor(170, 30, 30) : QColor(232, 96, 92));
        g.setColorAt(1, isDown() ? QColor(120, 10, 10) : QColor(196, 22, 22));
        p.fillPath(path, g);
        p.setPen(QColor(120, 10, 10));
        p.drawPath(path);
        p.setFont(font());
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The blue round button with a chevron.
class DetailButton : public QAbstractButton {
public:
    explicit DetailButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        resize(kAccessoryWidth, 44);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QRectF circle(0, 0, 24, 24);
        circle.moveCenter(QRectF(rect()).center());
        QLinearGradient g(circle.topLeft(), circle.bottomLeft());
        g.setColorAt(0, QColor(90, 150, 240));
        g.setColorAt(1, QColor(20, 90, 210));
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(g);
        p.drawEllipse(circle);
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = circle.center();
        p.drawPolyline(QPolygonF({ c + QPointF(-3, -6), c + QPointF(3, 0), c + QPointF(-3, 6) }));
    }
};

} // namespace

TableViewCell::TableViewCell(Style style, const QString& reuseIdentifier, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_reuseIdentifier(reuseIdentifier)
    , m_contentView(new QWidget(this))
    , m_textLabel(new Label(m_contentView))
    , m_detailLabel(new Label(m_contentView))
    , m_imageView(new ImageView(m_contentView))
    , m_editControl(new EditControl(this))
    , m_reorderControl(new ReorderGrip(
          [this](int phase, const QPoint& pos) {
              if (TableView* table = tableView())
                  table->reorderGesture(this, phase, pos);
          },
          this))
    , m_deleteButton(new DeleteButton(this))
{
    resize(320, 44);
    m_editControl->hide();
    m_reorderControl->hide();
    m_deleteButton->hide();
    m_imageView->hide();
    connect(m_editControl, &QAbstractButton::clicked, this, [this] {
        if (TableView* table = tableView())
            table->editControlTapped(this);
    });
    connect(m_deleteButton, &QAbstractButton::clicked, this, [this] {
        if (TableView* table = tableView())
            table->deleteConfirmed(this);
    });

    m_textLabel->setHighlightedTextColor(Qt::white);
    m_detailLabel->setHighlightedTextColor(Qt::white);
    switch (style) {
    case Style::Default:
        m_textLabel->setFont(Font::boldSystemFontOfSize(20));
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
    layoutSubviews();
}

void TableViewCell::setAccessoryType(AccessoryType type)
{
    m_accessory = type;
    delete m_detailButton;
    m_detailButton = nullptr;
    if (type == AccessoryType::DetailDisclosureButton) {
        m_detailButton = new DetailButton(this);
        connect(m_detailButton, &QAbstractButton::clicked, this, [this] {
            if (TableView* table = tableView())
                table->accessoryTapped(this);
        });
        m_detailButton->show();
    }
    layoutSubviews();
    update();
}

void TableViewCell::setAccessoryView(QWidget* view)
{
    if (m_accessoryView && m_accessoryView != view)
        delete m_accessoryView.data();
    m_accessoryView = view;
    if (view) {
        view->setParent(this);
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
    return static_cast<TableView*>(m_table.data());
}

QAbstractButton* TableViewCell::editingControl() const
{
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

void TableViewCell::setTableInfo(
    TableView* table, bool grouped, GroupPosition position, const QColor& separator)
{
    m_table = table;
    m_grouped = grouped;
    m_position = position;
    m_separator = separator;
    update();
}

void TableViewCell::setEditingControls(EditingStyle style, bool indent, bool reorder)
{
    m_editingStyle = style;
    m_indent = indent;
    m_reorderAllowed = reorder;
    static_cast<EditControl*>(m_editControl)->style = style;
    layoutSubviews();
}

void TableViewCell::setEditing(bool editing, bool animated)
{
    m_editing = editing;
    if (!editing)
        m_confirming = false;
    static_cast<EditControl*>(m_editControl)->confirming = m_confirming;
    layoutSubviews(animated);
}

void TableViewCell::setShowingDeleteConfirmation(bool showing, bool animated)
{
    m_confirming = showing;
    static_cast<EditControl*>(m_editControl)->confirming = showing;
    m_editControl->update();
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
    const bool lit = (m_selected || m_highlighted) && m_selectionStyle != SelectionStyle::None;
    for (Label* label : m_contentView->findChildren<Label*>())
        label->setHighlighted(lit);
    for (TextField* field : m_contentView->findChildren<TextField*>())
        field->setHighlighted(lit);
    update();
}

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

void TableViewCell::layoutSubviews(bool animated)
{
    const double seconds = animated ? kEditSeconds : 0.0;
    const int h = height();
    const bool showEditControl = m_editing && m_editingStyle != EditingStyle::None;
    int left = m_editing && m_indent ? kIndent : 0;
    int right = width();

    m_editControl->setGeometry(0, 0, kIndent, h);
    m_editControl->setVisible(showEditControl);

    const bool reorder = m_editing && m_showsReorder && m_reorderAllowed && !m_confirming;
    m_reorderControl->setVisible(reorder);
    if (reorder) {
        m_reorderControl->setGeometry(width() - kReorderWidth, 0, kReorderWidth, h);
        right -= kReorderWidth;
    }
    m_deleteButton->setVisible(m_confirming);
    if (m_confirming) {
        m_deleteButton->setGeometry(width() - kDeleteWidth - 8, (h - 30) / 2, kDeleteWidth, 30);
        m_deleteButton->raise();
        right = width() - kDeleteWidth - 16;
    }

    const bool accessoryShown = !m_editing && !m_confirming;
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

    const QRect content(left, 0, std::max(0, right - left), h - (m_grouped ? 0 : 1));
    Animation::setFrame(m_contentView, content, seconds);

    // The standard layout of the content view.
    const int cw = content.width();
    const int ch = content.height();
    int textX = 10;
    if (!m_imageView->image().isNull()) {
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
        m_detailLabel->setGeometry(textX + textW / 2, 0, textW - textW / 2, ch);
        break;
    case Style::Value2:
        m_textLabel->setGeometry(textX, 0, 67, ch);
        m_detailLabel->setGeometry(textX + 73, 0, std::max(0, textW - 73), ch);
        break;
    case Style::Subtitle:
        m_textLabel->setGeometry(textX, ch / 2 - 22, textW, 22);
        m_detailLabel->setGeometry(textX, ch / 2, textW, 18);
        break;
    }
}

void TableViewCell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool lit = (m_selected || m_highlighted) && m_selectionStyle != SelectionStyle::None;
    QPainterPath shape;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, m_grouped ? -0.5 : 0);
    if (m_grouped) {
        const double r = 9;
        const bool roundTop = m_position == GroupPosition::Single || m_position == GroupPosition::Top;
        const bool roundBottom = m_position == GroupPosition::Single || m_position == GroupPosition::Bottom;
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
    } else {
        shape.addRect(QRectF(rect()));
    }
    if (lit) {
        QLinearGradient g(0, 0, 0, height());
        if (m_selectionStyle == SelectionStyle::Gray) {
            g.setColorAt(0, QColor(190, 190, 190));
            g.setColorAt(1, QColor(140, 140, 140));
        } else {
            g.setColorAt(0, kSelectedTop);
            g.setColorAt(1, kSelectedBottom);
        }
        p.fillPath(shape, g);
    } else {
        p.fillPath(shape, Qt::white);
    }
    if (m_grouped) {
        p.setPen(QPen(QColor(171, 171, 171), 1));
        p.drawPath(shape);
    } else {
        p.setPen(m_separator);
        p.drawLine(0, height() - 1, width(), height() - 1);
    }

    if (m_editing || m_confirming || m_accessoryView)
        return;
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
