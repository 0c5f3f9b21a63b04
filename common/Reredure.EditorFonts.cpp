#include "common/Reredure.EditorFonts.h"

#include "platform/Font.h"
#include "rodizizi/control/Rodizizi.Fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

#include <algorithm>

namespace {

// An installed fixed-pitch face: the system's own when it names one, else the first there is.
QString FixedPitchFamily()
{
  static const QString family = [] {
    const QString system = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    if (QFontDatabase::hasFamily(system))
      return system;
    const QStringList families = QFontDatabase::families();
    const auto fixed = std::find_if(families.cbegin(), families.cend(),
                                    [](const QString& AFamily) { return QFontDatabase::isFixedPitch(AFamily); });
    return fixed != families.cend() ? *fixed : system;
  }();
  return family;
}

// Each question to the font database runs a fontconfig match; every editor of every
// object frame asks about the same few families, and the program adds no fonts while
// it runs, so an answer holds for the run.
bool HasFontFamily(const QString& AFamily)
{
  static QHash<QString, bool> answers;
  const auto found = answers.constFind(AFamily);
  if (found != answers.cend())
    return *found;
  return *answers.insert(AFamily, QFontDatabase::hasFamily(AFamily));
}

} // namespace

void MapMissingFonts(TRodiziziFonts& AFonts)
{
  const QString fallback = FixedPitchFamily();
  for (TFont* font : {AFonts.CodeFoldingHint(), AFonts.CompletionProposal(), AFonts.LineNumbers(), AFonts.Minimap(),
                      AFonts.Ruler(), AFonts.Text()})
    if (!HasFontFamily(font->Name()))
      font->SetName(fallback);
}
