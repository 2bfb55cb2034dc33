#pragma once
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

// The sheets of a workbook read back by openpyxl: per sheet its title and a row of [value, type, bold, number
// format] per cell, the type "s" for text, "n" for a number, "d" for a date, "f" for a formula; a date's
// value as "YYYY-MM-DD HH:MM:SS".
inline QJsonArray WorkbookSheets(const QString &File)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, json, openpyxl\n"
                                 "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                 "print(json.dumps([[ws.title, [[[c.value, c.data_type, c.font.b, "
                                 "c.number_format] for c in row] for row in ws.iter_rows()]] "
                                 "for ws in wb.worksheets], default=str))"),
                  File});
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// The rows of the first sheet.
inline QJsonArray WorkbookCells(const QString &File)
{
    return WorkbookSheets(File).at(0).toArray().at(1).toArray();
}
