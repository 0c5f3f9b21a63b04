/*
 * Brings test data to an editor as a UTF-8 stream, the form the highlighter's loaders take, and
 * turns an import error into text that a test can compare. Text comes in as a string, so a test
 * can change a definition or write a theme inline before it is loaded.
 */
#pragma once

#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Highlighter.Colors.h"
#include "rodizizi/model/Rodizizi.Highlighter.Import.JSON.h"
#include "tests/support/TestFiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

// Definitions, themes and expected HTML of the editor's tests.
inline QString HighlighterTestPath(const QString& ARelative)
{
  return QStringLiteral(REREDURE_TEST_DATA "/rodizizi/") + ARelative;
}

inline QString ReadTestText(const QString& ARelative)
{
  return QString::fromUtf8(ReadTestFile(HighlighterTestPath(ARelative)));
}

inline void LoadDefinition(TCustomRodizizi& AEditor, const QString& AJson)
{
  // The buffer works on this array without copying it, so the array is declared first and outlives
  // the stream.
  QByteArray bytes = AJson.toUtf8();
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  AEditor.Highlighter()->LoadFromStream(&stream);
}

inline void LoadTheme(TCustomRodizizi& AEditor, const QString& AJson)
{
  QByteArray bytes = AJson.toUtf8();
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  AEditor.Highlighter()->Colors()->LoadFromStream(&stream);
}

// The message of the import error a load raises.
template <typename TLoad>
QString ImportFailure(TLoad ALoad)
{
  // Another kind of exception is not caught here and reaches the caller.
  try
  {
    ALoad();
  }
  catch (const EJSONImportException& e)
  {
    return e.Message();
  }
  return QStringLiteral("(loaded without error)");
}

inline QString LoadFailure(TCustomRodizizi& AEditor, const QString& AJson)
{
  return ImportFailure([&] { LoadDefinition(AEditor, AJson); });
}
