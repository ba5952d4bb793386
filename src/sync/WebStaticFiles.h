#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The browser pages' own files (index.html, the script, the styles, the icons), served by their
// paths from one folder: the compiled-in ":/WebData" unless a test gives another. "/" and "" mean
// "/index.html"; a path keeps its letter case. A path with a ".." component, whether written out,
// percent-encoded or between backslashes, is not found, and nothing outside the folder is read.
class WebStaticFiles {
public:
    static constexpr const char* kResourceRoot = ":/WebData";

    explicit WebStaticFiles(QString root = QString::fromLatin1(kResourceRoot));

    // The file that the request path names; a null text when the path may not name one.
    QString resolve(const QString& path) const;
    // Its bytes; none when it is not a readable file.
    std::optional<QByteArray> read(const QString& path) const;

private:
    QString m_root;
};
