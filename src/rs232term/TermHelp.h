#pragma once

#include "HelpBook.h"

#include <QString>
#include <QStringList>
#include <QUrl>

// Where the terminal finds its help: its page of the manual, below
// help/<language> in the data folder of the installation, or of the source
// tree when the program runs from its build folder. The terminal has no
// language setting; it takes the system's language and English when the
// manual has no pages in it.
class TTermHelp
{
public:
    static constexpr const char *PageName = "rs232term.html";

    // Data folders searched in order; tests may give their own.
    explicit TTermHelp(const QStringList &dataDirs = defaultDataDirs(), const QString &language = systemLanguage());

    static QStringList defaultDataDirs();
    static QString systemLanguage();

    const THelpBook &book() const { return m_book; }
    // Empty when no data folder has the page.
    QString pagePath() const;
    // The page at a topic ("Introduction"); invalid without the page.
    QUrl topicUrl(const QString &topic) const;
    // The same as the help window takes it: "rs232term.html#introduction".
    QString topicPage(const QString &topic) const;

private:
    THelpBook m_book;
};
