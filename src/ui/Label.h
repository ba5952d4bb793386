#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <optional>

namespace ui {

// A text in a frame: font, colour, alignment, an optional shadow, a number of lines (0 for as many
// as fit) and a highlighted colour that a selected table row switches to. The background is clear
// unless one is set, and touches pass through to what lies underneath.
class Label : public QWidget {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    Label(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setTextColor(const QColor& color);
    QColor textColor() const { return m_textColor; }
    // Without one, the label keeps its colour when highlighted.
    void setHighlightedTextColor(const QColor& color);
    std::optional<QColor> highlightedTextColor() const { return m_highlightedColor; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    void setTextAlignment(Qt::Alignment alignment);
    Qt::Alignment textAlignment() const { return m_alignment; }
    void setShadowColor(const QColor& color);
    void setShadowOffset(const QPoint& offset);
    void setNumberOfLines(int lines);
    void setBackgroundColor(const QColor& color);
    // A one-line text too wide for the frame is drawn smaller, down to 8 points, before it is
    // cut short.
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    // The font the text is drawn in now.
    QFont fittedFont() const;
    // The colour the text is drawn in now.
    QColor currentTextColor() const;

    // Shrinks or grows the frame's height to the text's height at the current width.
    void sizeToFitHeight();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    QColor m_textColor = Qt::black;
    std::optional<QColor> m_highlightedColor;
    bool m_highlighted = false;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor m_shadowColor;
    QPoint m_shadowOffset { 0, -1 };
    int m_lines = 1;
    QColor m_background = Qt::transparent;
    bool m_adjustsFontSize = false;
};

} // namespace ui
