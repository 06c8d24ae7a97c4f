/*
 * Turns the two upload files into verdicts for the wizard. CheckLoader and CheckImage load the
 * file into the given object, then report usability as a translated line with a colour. The path
 * helpers pick the files the wizard starts with, and ArchiveImage keeps a copy of an uploaded
 * image. Image problems arrive as exceptions from TProgBsl::Parse and become red lines, while
 * loader problems are read from TBLoadH's sizes.
 */
#include "FirmwareChecks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString Tr(const char *text) { return QCoreApplication::translate("TFirmware", text); }
QString Name(const QString &fileName) { return QFileInfo(fileName).fileName(); }
} // namespace

TFileVerdict CheckLoader(TBLoadH &loader, const QString &fileName)
{
  TFileVerdict v;
  if (fileName.trimmed().isEmpty() || !QFileInfo(fileName).isFile()) {
    // Assigning no lines clears the loader, so its sizes drop to zero and nothing of an earlier
    // file survives.
    loader.Assign(fileName, {});
    v.Info = Tr("File BLOAD.H not found. The upload needs the loader file that comes with the firmware; "
                "choose it, please.");
    v.Colour = TInfoColour::Red;
    return v;
  }
  loader.SetFileName(fileName);
  v.Usable = loader.Usable();
  if (v.Usable) {
    v.Info = Tr("File %1 will be OK to be used for driver data.").arg(Name(fileName));
  } else if (loader.BlockSize() > TBLoadH::MaxBytes) {
    v.Info = Tr("Driver code of %1 is larger than the %2 bytes the controller takes. Load another driver file, please.")
                 .arg(Name(fileName))
                 .arg(TBLoadH::MaxBytes);
    v.Colour = TInfoColour::Red;
  } else {
    v.Info = Tr("Driver code of %1 has wrong blocksize. Load another driver file, please.").arg(Name(fileName));
    v.Colour = TInfoColour::Red;
  }
  return v;
}

TFileVerdict CheckImage(TProgBsl &image, const QString &fileName)
{
  TFileVerdict v;
  // Red by default; only the path that parses fully turns it black.
  v.Colour = TInfoColour::Red;
  if (!QFileInfo(fileName).isFile()) {
    // Without a name there is nothing to show, so the fixed PROG.BSL text is used.
    v.Info = fileName.trimmed().isEmpty() ? Tr("File PROG.BSL not found. ") : Tr("File %1 not found. ").arg(Name(fileName));
    return v;
  }
  image.SetFileName(fileName);
  // Only the two parse errors are caught; any other exception passes to the caller.
  try {
    image.Parse();
  } catch (const EChecksumError &e) {
    // For a checksum error the text is the failing row's line index.
    v.Info = Tr("Firmware code of %1 has wrong checksum in row %2. ").arg(Name(fileName), e.Text());
    return v;
  } catch (const EWrongFileFormatError &e) {
    v.Info = Tr("File %1 has wrong WideFormat in %2. ").arg(Name(fileName), e.Text());
    return v;
  }
  v.Usable = true;
  v.Colour = TInfoColour::Black;
  v.Info = Tr("File %1 will be OK to be used for firmware data.").arg(Name(fileName));
  return v;
}

QString DefaultLoaderFile(const QString &projectLoader, const QString &bslFolder, int baud)
{
  if (!projectLoader.isEmpty() && QFileInfo(projectLoader).isFile())
    return projectLoader;
  const QDir dir(bslFolder);
  // A rate of 9600 picks bload.h and any other rate, 0 included, picks bload38.h, falling back to
  // bload.h when that is missing. The result is empty when neither file exists.
  QString chosen = dir.filePath(baud == 9600 ? QStringLiteral("bload.h") : QStringLiteral("bload38.h"));
  if (!QFileInfo(chosen).isFile())
    chosen = dir.filePath(QStringLiteral("bload.h"));
  return QFileInfo(chosen).isFile() ? chosen : QString();
}

QString LoaderBesideImage(const QString &imageFile)
{
  if (imageFile.isEmpty())
    return QString();
  const QDir dir = QFileInfo(imageFile).absoluteDir();
  // Comparing listed names without regard to case also finds "BLOAD.H" on file systems that are
  // case-sensitive; the first match in listing order wins.
  for (const QString &name : dir.entryList(QDir::Files))
    if (name.compare(QLatin1String("bload.h"), Qt::CaseInsensitive) == 0)
      return dir.filePath(name);
  return QString();
}

QString DefaultImageFile(const QString &projectImage, const QString &bslFolder, const QString &language)
{
  if (!projectImage.isEmpty() && QFileInfo(projectImage).isFile())
    return projectImage;
  const QDir dir(bslFolder);
  // Only the first two letters count, lowercased, e.g. "de_DE" gives "de/prog.bsl". The "en"
  // fallback is returned without checking that it exists.
  const QString own = dir.filePath(language.left(2).toLower() + QStringLiteral("/prog.bsl"));
  return QFileInfo(own).isFile() ? own : dir.filePath(QStringLiteral("en/prog.bsl"));
}

QString ArchiveImage(const TProgBsl &image, const QString &bslFolder)
{
  // Anything not German, unknown included, goes to "en".
  const QString sub = image.Language() == blGerman ? QStringLiteral("de") : QStringLiteral("en");
  const QDir folder(QDir(bslFolder).filePath(sub));
  const QString target =
      folder.filePath(QStringLiteral("prog-") + image.GeneratedDate().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".bsl"));
  // A file of that name counts as already archived, so the same image is not copied twice.
  if (QFileInfo::exists(target))
    return QString();
  // QFile::copy does not overwrite, and mkpath also succeeds when the folder is already there.
  if (!QDir().mkpath(folder.path()) || !QFile::copy(image.FileName(), target))
    return Tr("bsl-File could not be archived to \"%1\"").arg(target);
  return QString();
}
