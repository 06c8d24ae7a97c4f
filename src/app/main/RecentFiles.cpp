/*
 * Keeps the recent-project list, the menu and the settings in step. Every change ends in Changed,
 * which rebuilds the menu and writes FFiles back, so both always match the list.
 */
#include "app/main/RecentFiles.h"

#include "app/GTForm.h"
#include "platform/AppParams.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

TRecentFiles::TRecentFiles(TAppParams &params, QMenu *menu, TOpenHandler open, QObject *parent)
  : QObject(parent)
  , FParams(params)
  , FMenu(menu)
  , FOpen(std::move(open))
  , FFiles(params.RecentFiles())
{
  Trim();
  // A copy is walked because removeAll changes FFiles during the loop.
  const QStringList stored = FFiles;
  for (const QString &file : stored)
    if (!QFileInfo::exists(file))
      FFiles.removeAll(file);
  // Writes the pruned list back, so files that are gone also leave the settings.
  Changed();
}

void TRecentFiles::Add(const QString &fileName)
{
  if (!FFiles.contains(fileName)) {
    FFiles.prepend(fileName);
    Trim();
  }
  Changed();
}

void TRecentFiles::Remove(const QString &fileName)
{
  FFiles.removeAll(fileName);
  Changed();
}

void TRecentFiles::CapacityChanged()
{
  Trim();
  Changed();
}

void TRecentFiles::Trim()
{
  // A capacity of 0 or less still keeps one entry.
  const int capacity = qMax(1, FParams.RecentFileCapacity());
  while (FFiles.size() > capacity)
    FFiles.removeLast();
}

void TRecentFiles::Changed()
{
  RebuildMenu();
  FParams.SetRecentFiles(FFiles);
}

void TRecentFiles::RebuildMenu()
{
  if (!FMenu)
    return;
  FMenu->clear();
  for (int i = 0; i < FFiles.size(); ++i) {
    const QString file = FFiles.at(i);
    // The leading number is the entry's accelerator, e.g. "&1 name.prj" for the newest file.
    QAction *entry = FMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(file));
    TGTFormCore::NeverTranslate(entry);
    connect(entry, &QAction::triggered, this, [this, file] {
      if (FOpen)
        FOpen(file);
    });
  }
  FMenu->setEnabled(!FFiles.isEmpty());
}
