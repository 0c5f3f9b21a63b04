#pragma once

#include <QString>
#include <functional>

class QComboBox;
class QWidget;
class TIniFile;

// What the dialogs keep of themselves in the settings file, and the look they take from
// the options when they are made.

// The size from the section "<AName>Size" ("Width", "Height"; the form's own size by
// default) and the position from "<AName>Position" ("Left", "Top"), which the form
// takes only where it overlaps a monitor (SetFormPosition), else it is centred on the
// main window or, without ACentreOnMainForm, on the screen. Only while the program keeps
// its settings file, unless AWithoutIniFileToo. AAlso reads or writes the form's other
// settings in the same opening of the file.
void ReadFormSizeAndPosition(QWidget& AForm, const QString& AName, bool AWithoutIniFileToo = false,
                             bool ACentreOnMainForm = true, const std::function<void(TIniFile&)>& AAlso = {});
void WriteFormSizeAndPosition(const QWidget& AForm, const QString& AName, bool AWithoutIniFileToo = false,
                              const std::function<void(TIniFile&)>& AAlso = {});

// The recent-value lists that the backup, restore, create-database and connection
// dialogs share.
inline constexpr char SectionServerItems[] = "ServerItems";
inline constexpr char SectionClientLibraryItems[] = "ClientLibraryItems";
inline constexpr char SectionDatabaseItems[] = "DatabaseItems";

// A recent-value list: the values of the keys "0", "1" ... of the section, newest first.
void ReadRecentList(TIniFile& AIni, const QString& ASection, QComboBox& AComboBox);
// Writes the box's items as the list, numbered from "0"; with AExistingFilesOnly only
// the values that name an existing file.
void WriteRecentItems(TIniFile& AIni, const QString& ASection, const QComboBox& AComboBox, bool AExistingFilesOnly);
// WriteRecentItems with the box's text moved to the top of its items first.
void WriteRecentList(TIniFile& AIni, const QString& ASection, QComboBox& AComboBox, bool AExistingFilesOnly);

// A list of recently used values: the box's items from the keys "0", "1" ... of the
// section, each value once, the box's text kept.
void ReadComboItems(const QString& ASection, QComboBox& AComboBox);
// Moves the box's text to the top of its items and writes every item under its index
// into the emptied section; with AExistingFilesOnly only items that name an existing
// file are written (so indexes may be missing).
void WriteComboItems(const QString& ASection, QComboBox& AComboBox, bool AExistingFilesOnly);

// The form is translucent while the option AlphaBlendValue is below 255.
void ApplyAlphaBlending(QWidget& AForm);
