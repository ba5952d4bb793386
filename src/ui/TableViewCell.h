#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QPainterPath;

namespace ui {

class CellEditControl;
class ImageView;
class Label;
class TableView;

// One row of a table. Subclasses put their views in contentView(), which the cell narrows for
// the edit controls (delete or insert control at the left, reorder control or delete button at
// the right) and the accessory; views in it follow with their autoresizing masks. The standard
// layout places imageView() and textLabel() (and detailTextLabel() by style) in the content.
class TableViewCell : public QWidget {
    Q_OBJECT
public:
    enum class Style { Default, Value1, Value2, Subtitle };
    enum class AccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
    enum class SelectionStyle { None, Blue, Gray };
    enum class EditingStyle { None, Delete, Insert };

    explicit TableViewCell(
        Style style = Style::Default, const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    Style cellStyle() const { return m_style; }
    QWidget* contentView() const { return m_contentView; }
    Label* textLabel() const { return m_textLabel; }
    Label* detailTextLabel() const { return m_detailLabel; }
    ImageView* imageView() const { return m_imageView; }

    void setAccessoryType(AccessoryType type);
    AccessoryType accessoryType() const { return m_accessory; }
    // A view in place of the accessory (a spinner); the cell takes it. Null removes it.
    void setAccessoryView(QWidget* view);
    QWidget* accessoryView() const { return m_accessoryView; }
    void setSelectionStyle(SelectionStyle style) { m_selectionStyle = style; }
    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setShowsReorderControl(bool shows);
    bool showsReorderControl() const { return m_showsReorder; }

    bool isEditing() const { return m_editing; }
    bool isSelected() const { return m_selected; }
    bool isHighlighted() const { return m_highlighted; }
    bool showingDeleteConfirmation() const { return m_confirming; }
    EditingStyle editingStyle() const { return m_editingStyle; }

    // Each is called by the table; overrides add their own changes and call the base.
    virtual void setEditing(bool editing, bool animated);
    virtual void setSelected(bool selected, bool animated);
    virtual void setHighlighted(bool highlighted, bool animated);
    virtual void prepareForReuse();

    // The table showing the cell, or null.
    TableView* tableView() const;

    // The controls, for driving the cell as a user would; null while not shown.
    QAbstractButton* editingControl() const;
    QWidget* reorderControl() const;
    QAbstractButton* deleteConfirmationButton() const;
    QAbstractButton* accessoryButton() const;

    enum class GroupPosition { Single, Top, Middle, Bottom };

protected:
    virtual void layoutSubviews(bool animated = false);
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TableView;
    friend class TableTouchTracker;
    // Set by the table before the cell shows.
    void setTableInfo(TableView* table, bool grouped, GroupPosition position, const QColor& separator);
    void setEditingControls(EditingStyle style, bool indent, bool reorder);
    void setShowingDeleteConfirmation(bool showing, bool animated);
    void updateHighlight();
    // A grouped row's outline: rounded at the top of its group, at the bottom, or both.
    QPainterPath groupShape() const;

    Style m_style;
    QString m_reuseIdentifier;
    QWidget* m_contentView;
    Label* m_textLabel;
    Label* m_detailLabel;
    ImageView* m_imageView;
    AccessoryType m_accessory = AccessoryType::None;
    QPointer<QWidget> m_accessoryView;
    QAbstractButton* m_detailButton = nullptr;
    SelectionStyle m_selectionStyle = SelectionStyle::Blue;
    bool m_showsReorder = false;
    bool m_editing = false;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_confirming = false;
    EditingStyle m_editingStyle = EditingStyle::None;
    bool m_indent = true;
    bool m_reorderAllowed = true;
    CellEditControl* m_editControl;
    QWidget* m_reorderControl;
    QAbstractButton* m_deleteButton;
    QPointer<QWidget> m_table;
    bool m_grouped = false;
    GroupPosition m_position = GroupPosition::Single;
    QColor m_separator = QColor(224, 224, 224);
};

} // namespace ui
