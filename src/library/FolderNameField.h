#pragma once

#include "ui/Autoresizing.h"
#include "ui/Font.h"
#include "ui/TextField.h"

#include <QSize>

#include <algorithm>

// The folder name of a folder row (the folder list's and the move screen's): in the system font of
// 20 points on white, to the right of the row's folder icon, filling the rest of the row.
inline void placeFolderNameField(ui::TextField* field, const QSize& content)
{
    constexpr int kNameLeft = 50;
    field->setGeometry(kNameLeft, 0, std::max(0, content.width() - kNameLeft - 10), content.height());
    field->setBackgroundColor(Qt::white);
    field->setFont(ui::Font::systemFontOfSize(20));
    ui::Autoresizing::setMask(field, ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
}
