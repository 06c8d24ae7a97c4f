#pragma once
// Picture types kept as plain bytes. The files of this program never hold
// them; they exist so that files from other writers that do hold them keep
// their derived class names on a load and save.

#include "BelBinaryBlob.h"

class TBelBinaryGraphic : public TBelBinaryBlob {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryGraphic"); }
};

class TBelBinaryBitmap : public TBelBinaryGraphic {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryBitmap"); }
};

class TBelBinaryIcon : public TBelBinaryGraphic {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryIcon"); }
};

class TBelBinaryMetafile : public TBelBinaryGraphic {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryMetafile"); }
};

class TBelBinaryJPEG : public TBelBinaryGraphic {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryJPEG"); }
};

class TBelBinaryPicture : public TBelBinaryBlob {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryPicture"); }
};
