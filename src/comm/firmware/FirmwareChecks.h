#pragma once
// What the upload wizard says about the two files before an upload: whether
// each can be used, and the line that tells the user why, in its colour.
// Also where files are looked for and where an uploaded image is archived.

#include "FirmwareFiles.h"

#include <QString>

enum class TInfoColour { Black, Red, Blue };

struct TFileVerdict {
  bool Usable = false;
  QString Info;
  TInfoColour Colour = TInfoColour::Black;
};

// Loads the loader definition from `fileName`. Without a file there is no
// loader: the program carries none, since only the maker's loader program
// belongs on a controller.
TFileVerdict CheckLoader(TBLoadH &loader, const QString &fileName);
// Loads and parses the image; a missing file or a reader's complaint makes it unusable.
TFileVerdict CheckImage(TProgBsl &image, const QString &fileName);

// The loader the wizard starts with: the project's when that file exists,
// else bload.h (9600 baud) or bload38.h (any other rate) in `bslFolder`,
// else bload.h there, else none.
QString DefaultLoaderFile(const QString &projectLoader, const QString &bslFolder, int baud);
// The loader file lying beside the image ("BLOAD.H" in any letter case);
// empty when there is none.
QString LoaderBesideImage(const QString &imageFile);
// The image: the project's when that file exists, else prog.bsl in the
// language's subfolder of `bslFolder`, else the one in "en".
QString DefaultImageFile(const QString &projectImage, const QString &bslFolder, const QString &language);

// Copies the image to "prog-<generated>.bsl" in the "de" (German firmware) or
// "en" subfolder of `bslFolder`, never over an existing file. Empty on
// success (or when the archive has it already), else the message to show.
QString ArchiveImage(const TProgBsl &image, const QString &bslFolder);
