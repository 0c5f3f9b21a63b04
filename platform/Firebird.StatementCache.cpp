/*
 * Keeps prepared statements for reuse by connection, and judges from a statement's text and plan
 * whether it may be kept. Of finds the cache in a map shared by all threads; Take hands out an
 * idle statement, and LendIfReusable enters one that was just prepared. Both record it in FLent,
 * without which GiveBack does not move it to FIdle. Drop belongs before the end of the attachment,
 * since it frees the idle statements on the server.
 */
#include "platform/Firebird.StatementCache.h"

#include "platform/Firebird.Client.h"
#include "platform/Firebird.Error.h"

#include <QByteArrayView>
#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct TToken
{
  // Unquoted words are in upper case, quoted names keep their case with doubled quotes made
  // single, and a string literal is just one apostrophe.
  QByteArray Text;
  // A word or a quoted name: something that may name an object.
  bool Name = false;
  bool Quoted = false;
};

// Bytes from 0x80 up count as word characters, so a name with multi-byte letters stays one token.
bool IsWordChar(char AChar)
{
  return (AChar >= 'A' && AChar <= 'Z') || (AChar >= 'a' && AChar <= 'z') || (AChar >= '0' && AChar <= '9') ||
         AChar == '_' || AChar == '$' || static_cast<unsigned char>(AChar) >= 0x80;
}

// The words, quoted names and signs of a statement; strings and comments are left out.
std::vector<TToken> Tokens(const QByteArray& AText)
{
  std::vector<TToken> tokens;
  const qsizetype size = AText.size();
  for (qsizetype i = 0; i < size;)
  {
    const char c = AText[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
      ++i;
    else if (c == '-' && i + 1 < size && AText[i + 1] == '-')
    {
      while (i < size && AText[i] != '\n')
        ++i;
    }
    else if (c == '/' && i + 1 < size && AText[i + 1] == '*')
    {
      // The search starts behind the opening sign, whose asterisk must not close the comment as
      // well; an unclosed comment runs to the end of the text.
      const qsizetype end = AText.indexOf("*/", i + 2);
      i = end < 0 ? size : end + 2;
    }
    else if (c == '\'' || c == '"')
    {
      QByteArray text;
      ++i;
      while (i < size)
      {
        if (AText[i] == c)
        {
          if (i + 1 < size && AText[i + 1] == c)
            i += 2, text += c;
          else
            break;
        }
        else
          text += AText[i++];
      }
      ++i;
      if (c == '"')
        tokens.push_back({text, true, true});
      else
        tokens.push_back({QByteArrayLiteral("'"), false, false});
    }
    else if (IsWordChar(c))
    {
      const qsizetype start = i;
      while (i < size && IsWordChar(AText[i]))
        ++i;
      const QByteArray word = AText.mid(start, i - start).toUpper();
      const bool number = word[0] >= '0' && word[0] <= '9';
      tokens.push_back({word, !number, false});
    }
    else
      tokens.push_back({QByteArray(1, c), false, false}), ++i;
  }
  return tokens;
}

// Case matters: unquoted names arrive in upper case, while a quoted "rdb$x" is another object and
// fails.
bool IsSystemName(QByteArrayView AName)
{
  return AName.startsWith("RDB$") || AName.startsWith("MON$") || AName.startsWith("SEC$");
}

bool Among(const QByteArray& AWord, std::initializer_list<const char*> AWords)
{
  for (const char* word : AWords)
    if (AWord == word)
      return true;
  return false;
}

// Checks the name behind each table mark, as in Table "RDB$RELATIONS". A plan that has text but no
// table passes, which leaves the decision to the statement's text.
bool PlanNamesOnlySystemTables(const QByteArray& APlan)
{
  if (APlan.trimmed().isEmpty() || APlan.contains("Procedure \""))
    return false;
  static const QByteArray table = QByteArrayLiteral("Table \"");
  for (qsizetype at = APlan.indexOf(table); at >= 0; at = APlan.indexOf(table, at + 1))
    if (!IsSystemName(QByteArrayView(APlan).sliced(at + table.size())))
      return false;
  return true;
}

// The caches by connection. Each connection's statements are used by one thread at a
// time, but connections of other threads reach the map too.
std::mutex CachesMutex;
// Keyed by address, so an entry must go before its connection does, or a new connection at that
// address would get the old statements. The mutex guards the map, not what is inside a cache.
std::map<const TIBCConnection*, std::unique_ptr<TIBCStatementCache>> Caches;

// Frees a statement on the server; one the server cannot free now goes with the attachment.
void FreeStatement(Firebird::IStatement* AStatement, const TFirebirdClient& AClient)
{
  TFirebirdStatus status(AClient);
  AStatement->free(&status);
  // A successful free also lets the interface go; after a failure the reference is still held
  // here.
  if (status.Failed())
    AStatement->release();
}

} // namespace

TIBCStatementCache::~TIBCStatementCache()
{
  // Whatever is left goes with the attachment.
  for (auto& [text, idle] : FIdle)
    idle.Statement->release();
}

TIBCStatementCache& TIBCStatementCache::Of(const TIBCConnection& AConnection)
{
  const std::lock_guard lock(CachesMutex);
  std::unique_ptr<TIBCStatementCache>& cache = Caches[&AConnection];
  if (!cache)
    cache = std::make_unique<TIBCStatementCache>();
  return *cache;
}

void TIBCStatementCache::Drop(const TIBCConnection& AConnection, const TFirebirdClient& AClient)
{
  std::unique_ptr<TIBCStatementCache> cache;
  {
    // The lock covers just the removal from the map; the server calls in Clear run after it and do
    // not hold up other connections. Statements still lent are not freed here.
    const std::lock_guard lock(CachesMutex);
    const auto found = Caches.find(&AConnection);
    if (found == Caches.end())
      return;
    cache = std::move(found->second);
    Caches.erase(found);
  }
  cache->Clear(AClient);
}

int TIBCStatementCache::IdleCount(const TIBCConnection& AConnection)
{
  const std::lock_guard lock(CachesMutex);
  const auto found = Caches.find(&AConnection);
  return found == Caches.end() ? 0 : int(found->second->FIdle.size());
}

Firebird::IStatement* TIBCStatementCache::Take(const QByteArray& AText)
{
  const auto found = FIdle.find(AText);
  if (found == FIdle.end())
    return nullptr;
  Firebird::IStatement* statement = found->second.Statement;
  FIdle.erase(found);
  FLent.emplace(statement, AText);
  return statement;
}

void TIBCStatementCache::LendIfReusable(const QByteArray& AText, Firebird::IStatement* AStatement,
                                        const std::function<QByteArray()>& APlan)
{
  // Both verdicts are kept, so a refused text does not cost a plan request again. If APlan raises,
  // nothing is stored and the next call judges anew.
  auto found = FReusable.find(AText);
  if (found == FReusable.end())
    found = FReusable.emplace(AText, ReadsOnlySystemTables(AText, APlan())).first;
  if (found->second)
    FLent.emplace(AStatement, AText);
}

bool TIBCStatementCache::GiveBack(Firebird::IStatement* AStatement, const TFirebirdClient& AClient, bool AKeep)
{
  const auto found = FLent.find(AStatement);
  if (found == FLent.end())
    return false;
  const QByteArray text = found->second;
  FLent.erase(found);
  // Tested before room is made, so a refused statement pushes out no other. With four idle ones of
  // this text, the fifth stays with the caller and is no longer lent.
  if (!AKeep || FIdle.count(text) >= MaxIdlePerText)
    return false;
  if (FIdle.size() >= MaxIdle)
    FreeOldest(AClient);
  FIdle.emplace(text, TIdle{AStatement, ++FStamp});
  return true;
}

// FIdle must not be empty. Stamps only grow, so the smallest marks the statement that was kept
// first.
void TIBCStatementCache::FreeOldest(const TFirebirdClient& AClient)
{
  const auto oldest = std::min_element(FIdle.begin(), FIdle.end(),
                                       [](const auto& A, const auto& B) { return A.second.Stamp < B.second.Stamp; });
  FreeStatement(oldest->second.Statement, AClient);
  FIdle.erase(oldest);
}

void TIBCStatementCache::Clear(const TFirebirdClient& AClient)
{
  for (auto& [text, idle] : std::exchange(FIdle, {}))
    FreeStatement(idle.Statement, AClient);
}

// Both sources count: a user view over system tables may show only those in the plan, but its own
// name stands after FROM in the text.
bool TIBCStatementCache::ReadsOnlySystemTables(const QByteArray& AText, const QByteArray& APlan)
{
  if (!PlanNamesOnlySystemTables(APlan))
    return false;
  const std::vector<TToken> tokens = Tokens(AText);
  // Per open parenthesis: whether it holds a FROM list now, and whether it is the
  // argument list of a function whose FROM takes an expression (SUBSTRING(x FROM 2)).
  // IS DISTINCT FROM compares two expressions anywhere.
  struct TLevel
  {
    bool FromList = false;
    bool Expression = false;
  };
  std::vector<TLevel> levels(1);
  bool expectTable = false;
  for (size_t i = 0; i < tokens.size(); ++i)
  {
    // In SELECT A, B FROM RDB$FIELDS F, T the comma after A is passed over, as no FROM list is
    // open, while the one after F expects a table, and T fails.
    const TToken& token = tokens[i];
    if (expectTable)
    {
      expectTable = false;
      // For a derived table, its own FROM is checked on the new level. After the closing
      // parenthesis the outer FROM list goes on, so a comma there expects a table again.
      if (token.Text == "(")
      {
        levels.push_back({});
        continue;
      }
      if (!token.Name || !IsSystemName(token.Text))
        return false;
      continue;
    }
    if (token.Quoted)
      continue;
    if (token.Text == "(")
    {
      // In SUBSTRING(NAME FROM 2) the level is marked, so 2 is not taken for a table; a subquery
      // inside it gets a level of its own.
      const bool expression = i > 0 && !tokens[i - 1].Quoted &&
                              Among(tokens[i - 1].Text, {"SUBSTRING", "TRIM", "EXTRACT", "OVERLAY", "POSITION"});
      levels.push_back({false, expression});
    }
    else if (token.Text == ")")
    {
      if (levels.size() > 1)
        levels.pop_back();
    }
    else if (token.Text == "FROM" && !levels.back().Expression && !(i > 0 && tokens[i - 1].Text == "DISTINCT"))
      levels.back().FromList = expectTable = true;
    else if (token.Text == "JOIN")
      expectTable = true;
    else if (token.Text == "," && levels.back().FromList)
      expectTable = true;
    else if (Among(token.Text, {"WHERE", "GROUP", "HAVING", "ORDER", "UNION", "PLAN", "ROWS", "FETCH", "OFFSET", "FOR",
                                "WINDOW", "RETURNING"}))
      levels.back().FromList = false;
  }
  return !expectTable;
}
