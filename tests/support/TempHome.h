#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh home folder for one test: Paths point into it and the shared user defaults are reloaded
// from it. The folder and everything in it go away with the object.
class TempHome
{
public:
    TempHome();
    ~TempHome();

    QString path() const { return m_dir.path(); }
    // Creates <home>/Documents/recordings.
    void createLayout() const;

private:
    QTemporaryDir m_dir;
};
