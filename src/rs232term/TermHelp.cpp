#include "TermHelp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TTermHelp::TTermHelp(const QStringList &dataDirs)
    : m_dataDirs(dataDirs)
{
}

QStringList TTermHelp::defaultDataDirs()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    QStringList dirs = {
        QDir::cleanPath(programDir + QStringLiteral("/data")),
        QDir::cleanPath(programDir + QStringLiteral("/../share/zemovt")),
    };
#ifdef ZEMO_SOURCE_DATA_DIR
    dirs.append(QStringLiteral(ZEMO_SOURCE_DATA_DIR));
#endif
    return dirs;
}

QString TTermHelp::pagePath() const
{
    for (const QString &dir : m_dataDirs) {
        const QFileInfo page(QDir(dir).filePath(QString::fromLatin1(PageName)));
        if (page.isFile())
            return page.absoluteFilePath();
    }
    return QString();
}

QUrl TTermHelp::topicUrl(const QString &topic) const
{
    const QString path = pagePath();
    if (path.isEmpty())
        return QUrl();
    QUrl url = QUrl::fromLocalFile(path);
    url.setFragment(topic.toLower());
    return url;
}
