#pragma once

#include <QByteArray>
#include <QString>

class QWidget;
class TDataSet;
class TDBGrid;
class TField;
class TSkinManager;

// Routines of the application's views over data sets.

// Replaces the data set's fields by persistent ones, one for each field definition as
// the data set reads them now, so that the fields can be found and set up by name
// before the data set opens. The data set must be closed.
void CreateMissingFields(TDataSet& ADataSet);

// The Firebird type of a field, as "VARCHAR(20)" or "INTEGER"; empty for a type it
// has no name for.
QString GetFieldTypeName(const TField& AField);

// Makes every column's title a title button and, while the option DBGridsAutosize is
// on, gives each visible column the width of the widest of its title and its texts in
// the first DBGridsAutosizeMaxRows rows, plus three times the width of "X" (and the
// filter row's glyph), at most half the grid's width. BLOB values are measured only
// with AMeasureAllFields. The data set's current record and its controls stay as they
// were: the rows are read where they stand.
void AutoSizeDBGridColumns(TDBGrid& AGrid, bool AMeasureAllFields);

// The field's bytes as text, in the encoding the bytes show; a byte-order mark at the
// start stays in the text.
QString GetBlobFieldText(const TField& AField);

// The beginning of the text GetBlobFieldText gives for the BLOB of a field in a row of
// the data set, at least ALength characters of it where it has that many: a cell that
// shows the beginning of a BLOB does not read the whole BLOB.
QString GetBlobRecordText(const TDataSet& ADataSet, int ARow, const TField& AField, qsizetype ALength);

// The skin sections of the main window's tabs, view buttons and splitters. The colours
// come from the skin with AUseSkinColors, else from the two colour texts (and the
// window colour for the edit colour); a text that is no colour raises EConvertError.
QString GetMainSkinPatchSections(const TSkinManager& ASkinManager, bool AUseSkinColors, const QString& ABackgroundColor,
                                 const QString& AFontColor);

// A file tab's caption: the name trimmed, without one trailing "~" and, unless the
// options show them, without its extension; "~" marks a modified file.
QString GetFileTabCaption(const QString& AFileName, bool AModified);

// The record-count label of a data view: the data set's records, and the total that
// the count query found when the data set holds fewer.
QString GetRecordCountText(const TDataSet& ADataSet, qint64 ATotal);

// Sixteen octets as GUID text without braces ("03020100-0504-0706-0809-0A0B0C0D0E0F"
// for the octets 00 to 0F): the first three groups are stored in reverse order. An
// empty text for no octets and for fewer than sixteen.
QString OctetsToGUIDString(const QByteArray& AOctets);

// The captions of the container's group boxes: plain in the card style of an active
// skin, else padded with a blank at each end and drawn as a panel.
void SetGroupBoxCaptionStyle(QWidget& AContainer);
