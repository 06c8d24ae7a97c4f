#pragma once
// The project's pin assignment as an Office Open XML workbook (.xlsx): the
// cells of the binary worksheet, one sheet per module, with bold column
// titles that stay in view (frozen below the title row) and columns as wide
// as their texts. Texts keep every character.

#include <QString>

class TProject;

// Written beside the target and moved over it only when complete. False
// with the reason when that fails; the target is then unchanged.
bool ExportToXlsx(const TProject &project, const QString &fileName, QString *error = nullptr);

// A module name made into a sheet name: at most 31 characters, none of
// []:*?/\ and unique among the names already taken (compared ignoring case).
QString SheetName(const QString &moduleName, const QStringList &taken);
