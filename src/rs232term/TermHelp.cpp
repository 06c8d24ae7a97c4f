/*
 * Finds the manual page through a THelpBook built from the data folders and a language, and turns
 * topic names into the page strings and URLs that the help window takes.
 */
#include "TermHelp.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

TTermHelp::TTermHelp(const QStringList &dataDirs, const QString &language)
    : m_book(dataDirs, language)
{
}

QStringList TTermHelp::defaultDataDirs()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    // The folder next to the program comes first, then the installed share folder, then the source
    // tree's folder when the build defines it.
    QStringList dirs = {
        QDir::cleanPath(programDir + QStringLiteral("/data")),
        QDir::cleanPath(programDir + QStringLiteral("/../share/zemovt")),
    };
#ifdef ZEMO_SOURCE_DATA_DIR
    dirs.append(QStringLiteral(ZEMO_SOURCE_DATA_DIR));
#endif
    return dirs;
}

QString TTermHelp::systemLanguage()
{
    return QLocale::system().name();
}

QString TTermHelp::pagePath() const
{
    const QUrl url = m_book.pageUrl(QString::fromLatin1(PageName));
    // An invalid URL means no folder has the page, and that is reported as an empty path.
    return url.isValid() ? url.toLocalFile() : QString();
}

QString TTermHelp::topicPage(const QString &topic) const
{
    // The topic is lower-cased, so "Introduction" becomes "rs232term.html#introduction".
    return QString::fromLatin1(PageName) + QLatin1Char('#') + topic.toLower();
}

QUrl TTermHelp::topicUrl(const QString &topic) const
{
    return m_book.pageUrl(topicPage(topic));
}
