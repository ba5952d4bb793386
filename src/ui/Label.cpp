/*
 * Lays out and draws a text anew at each paint; no line breaks or fitted font are kept between
 * paints. The setters store a value and ask for a repaint, and leave the frame alone. A single
 * line is shrunk if allowed and then elided, while other line counts go through wrap().
 * sizeToFitHeight() counts lines with the same wrap(), so call it after the text, font, width and
 * number of lines are set.
 */
#include "ui/Label.h"

#include "ui/Font.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace ui {

Label::Label(QWidget* parent)
    : Label(QString(), parent)
{
}

Label::Label(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    setFont(Font::systemFontOfSize(17));
    resize(100, 21);
    // Labels take no touches: they reach whatever lies under the text.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Label::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void Label::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void Label::setHighlightedTextColor(const QColor& color)
{
    m_highlightedColor = color;
    update();
}

void Label::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void Label::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void Label::setShadowColor(const QColor& color)
{
    m_shadowColor = color;
    update();
}

void Label::setShadowOffset(const QPoint& offset)
{
    m_shadowOffset = offset;
    update();
}

void Label::setNumberOfLines(int lines)
{
    m_lines = lines;
    update();
}

void Label::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_adjustsFontSize = adjusts;
    update();
}

QFont Label::fittedFont() const
{
    QFont fitted = font();
    // Shrinking applies to one-line labels whose font is sized in pixels; pixelSize() is -1 for a
    // font sized in points, which is returned unchanged.
    if (!m_adjustsFontSize || m_lines != 1 || fitted.pixelSize() <= 0)
        return fitted;
    const QString line = QString(m_text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    constexpr int smallest = 8;
    // Tries the label's own size first, so a text that already fits keeps it. From 17 it goes down
    // to 9, and the smallest size is then used without measuring; the caller elides what still
    // overflows.
    for (int size = fitted.pixelSize(); size > smallest; --size) {
        fitted.setPixelSize(size);
        if (QFontMetrics(fitted).horizontalAdvance(line) <= width())
            return fitted;
    }
    // The minimum keeps a font that was below 8 to begin with, say 6, from being enlarged.
    fitted.setPixelSize(std::min(font().pixelSize(), smallest));
    return fitted;
}

QColor Label::currentTextColor() const
{
    if (m_highlighted && m_highlightedColor)
        return *m_highlightedColor;
    return m_textColor;
}

namespace {

// The lines of text wrapped at word boundaries to width, at most maxLines (0: no limit); the last
// kept line is elided when text remains.
QStringList wrap(const QString& text, const QFontMetrics& fm, int width, int maxLines)
{
    QStringList lines;
    for (const QString& para : text.split(QLatin1Char('\n'))) {
        int start = 0;
        // An empty paragraph skips the loop below, so its blank line is added here.
        if (para.isEmpty())
            lines.append(QString());
        while (start < para.size()) {
            int end = para.size();
            if (fm.horizontalAdvance(para.mid(start)) > width) {
                // Finds the last space before the overflow at i. Without a usable space the line
                // ends at i, but takes at least one character: in a frame narrower than a single
                // letter, start would otherwise never advance and the loop would not end.
                int lastBreak = -1;
                int i = start;
                for (; i < para.size(); ++i) {
                    if (fm.horizontalAdvance(para.mid(start, i - start + 1)) > width)
                        break;
                    if (para[i].isSpace())
                        lastBreak = i;
                }
                // A word longer than the line is cut where it overflows.
                end = lastBreak > start ? lastBreak : std::max(i, start + 1);
            }
            lines.append(para.mid(start, end - start).trimmed());
            start = end;
            // The spaces at the break belong to neither line; skipping them makes the next line
            // start with a word.
            while (start < para.size() && para[start].isSpace())
                ++start;
        }
    }
    if (maxLines > 0 && lines.size() > maxLines) {
        // elidedText() shortens only what is too wide, and the last kept line normally fits by
        // itself. Joining the first dropped line to it makes it overflow and so end in an
        // ellipsis.
        const QString last = lines[maxLines - 1] + QLatin1Char(' ') + lines[maxLines];
        lines = lines.mid(0, maxLines);
        lines.last() = fm.elidedText(last, Qt::ElideRight, width);
    }
    return lines;
}

} // namespace

void Label::sizeToFitHeight()
{
    // An empty text still wraps to one blank line, so the height never falls to zero lines.
    const QFontMetrics fm(font());
    const int lines = static_cast<int>(wrap(m_text, fm, width(), m_lines).size());
    resize(width(), lines * fm.lineSpacing());
}

void Label::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_background.alpha() > 0)
        p.fillRect(rect(), m_background);
    if (m_text.isEmpty())
        return;
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont drawn = fittedFont();
    p.setFont(drawn);
    const QFontMetrics fm(drawn);
    QStringList lines;
    if (m_lines == 1)
        lines.append(fm.elidedText(
            QString(m_text).replace(QLatin1Char('\n'), QLatin1Char(' ')), Qt::ElideRight, width()));
    else
        lines = wrap(m_text, fm, width(), m_lines);

    // Two lines of 20 in a frame of 60 start at (60 - 40) / 2 = 10. A text taller than the frame
    // gives a negative start when centred, so it is cut at the top and bottom alike. Top alignment
    // keeps y at 0.
    const int total = static_cast<int>(lines.size()) * fm.lineSpacing();
    int y = 0;
    if (m_alignment & Qt::AlignVCenter)
        y = (height() - total) / 2;
    else if (m_alignment & Qt::AlignBottom)
        y = height() - total;
    const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    // A colour that was never set is invalid, so labels have no shadow by default. Highlighted
    // text is drawn without one.
    const bool drawShadow = m_shadowColor.isValid() && m_shadowColor.alpha() > 0 && !m_highlighted;
    for (const QString& line : lines) {
        const QRect box(0, y, width(), fm.lineSpacing());
        // The shadow goes first so that the text covers it where they overlap.
        if (drawShadow) {
            p.setPen(m_shadowColor);
            p.drawText(box.translated(m_shadowOffset), horizontal | Qt::AlignVCenter, line);
        }
        p.setPen(currentTextColor());
        p.drawText(box, horizontal | Qt::AlignVCenter, line);
        y += fm.lineSpacing();
    }
}

void Label::changeEvent(QEvent* event)
{
    // The font is measured while painting, so a repaint is all a new one needs.
    if (event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace ui
