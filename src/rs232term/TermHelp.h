#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The terminal's help: an HTML page shown in the system's browser. It lives
// below help/rs232term in the data folder of the installation, or of the
// source tree when the program runs from its build folder.
class TTermHelp
{
public:
    static constexpr const char *PageName = "help/rs232term/index.html";

    // Data folders searched in order; tests may give their own.
    explicit TTermHelp(const QStringList &dataDirs = defaultDataDirs());

    static QStringList defaultDataDirs();

    // Empty when no data folder has the page.
    QString pagePath() const;
    // The page at a topic ("Introduction"); invalid without the page.
    QUrl topicUrl(const QString &topic) const;

private:
    QStringList m_dataDirs;
};
