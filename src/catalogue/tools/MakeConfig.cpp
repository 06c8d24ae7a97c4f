// Writes the catalogue file that ships with the program: the built-in ZEMO4
// and the example descriptions of the other models and boards. The file is
// written with the fixed writer version, so remaking it gives the same bytes
// every time.
#include "catalogue/CatalogueFile.h"
#include "catalogue/tools/ExampleCatalogue.h"
#include "tagstream/BelBinaryError.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: zemo-make-config OUTPUT\n");
    return 2;
  }
  TConfigDevices devices;
  TExampleCatalogue::AddShipped(devices);
  try {
    TCatalogueFile::Save(devices, args.at(1), QString::fromLatin1(TCatalogueFile::ShippedWriterVersion));
  } catch (const EBelBinaryError &error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
    return 1;
  }
  return 0;
}
