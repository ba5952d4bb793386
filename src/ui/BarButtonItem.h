#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace ui {

// A button of a navigation bar or a toolbar: a title, a picture, or one of the system's items
// (Edit, Done, Cancel, Save, Add, Compose, Action, Trash, Refresh, and the flexible and fixed
// spaces that push the others apart). A tap on the bar's button runs the action while the item is
// enabled. The item is a description: bars make their own buttons for it and follow its changes.
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    enum class SystemItem {
        Done,
        Cancel,
        Edit,
        Save,
        Add,
        FlexibleSpace,
        FixedSpace,
        Compose,
        Reply,
        Action,
        Organize,
        Bookmarks,
        Search,
        Refresh,
        Stop,
        Camera,
        Trash,
        Play,
        Pause,
        Rewind,
        FastForward,
    };
    enum class Style { Plain, Bordered, Done };
    enum class Kind { Title, Image, System };

    using Action = std::function<void()>;

    BarButtonItem(const QString& title, Style style, Action action, QObject* parent = nullptr);
    BarButtonItem(SystemItem item, Action action, QObject* parent = nullptr);
    // A picture from the artwork by file name ("sync.png").
    static BarButtonItem* withImage(
        const QString& imageName, Style style, Action action, QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    SystemItem systemItem() const { return m_system; }
    Style style() const { return m_style; }
    QString title() const;
    void setTitle(const QString& title);
    QString imageName() const;
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    double width() const { return m_width; }
    void setWidth(double width);
    void setAction(Action action) { m_action = std::move(action); }

    // What a screen reader calls its button: the label given, else its title, else the name of
    // the system item it shows.
    QString accessibilityLabel() const;
    void setAccessibilityLabel(const QString& label);

    bool isSpace() const;
    // What a tap on one of its buttons does.
    void trigger();

Q_SIGNALS:
    void changed();

private:
    Kind m_kind;
    SystemItem m_system = SystemItem::Done;
    Style m_style = Style::Plain;
    QString m_title;
    QString m_image;
    QString m_accessibilityLabel;
    bool m_enabled = true;
    double m_width = 0;
    Action m_action;
};

} // namespace ui
