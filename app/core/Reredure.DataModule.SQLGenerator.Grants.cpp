// GRANT and REVOKE statements of the privileges recorded on one object.
#include "app/core/Reredure.DataModule.SQLGenerator.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.StoredText.h"
#include "platform/StringList.h"

#include <QVariant>
#include <array>
#include <vector>

namespace {

// Turns the privileges recorded on one object into GRANT or REVOKE statements. The public methods
// all lead to WritePrivileges, which first gathers the rows into TPrivilegeGroup entries and then
// writes the statements of each group. A row is compared only with the last group, so the rows of
// one grantee, grantor and grant option have to arrive next to each other to share a statement. If
// nothing was written, a reminder of the syntax can take the place of the statements.
const std::array<const char*, 5> GrantReminder = {
  "GRANT", "  {<privileges> ON <object> | role}", "  TO <grantees>", "  [{GRANT|ADMIN} OPTION]",
  "  [{GRANTED BY | AS} [USER] grantor]"};
const std::array<const char*, 5> RevokeReminder = {
  "REVOKE", "  [{GRANT|ADMIN} OPTION FOR]", "  {<privileges> ON <object> | role}", "  FROM <grantees>",
  "  [{GRANTED BY | AS} [USER] grantor]"};

// The RDB$OBJECT_TYPE under which privileges on an object of that keyword are recorded
// (tables and views alike as relations); -1 for a keyword that names no such kind.
int PrivilegeObjectType(const QString& AKeyword)
{
  static const std::pair<const char*, int> Types[] = {
    {"TABLE", 0},      {"VIEW", 0},       {"TRIGGER", 2}, {"PROCEDURE", 5}, {"EXCEPTION", 7},
    {"DOMAIN", 9},     {"INDEX", 10},     {"ROLE", 13},   {"SEQUENCE", 14}, {"GENERATOR", 14},
    {"FUNCTION", 15},  {"COLLATION", 17}, {"PACKAGE", 18}};
  for (const auto& [keyword, type] : Types)
    if (AKeyword.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
      return type;
  return -1;
}

// The keyword that names a grantee of that RDB$USER_TYPE; users need none.
QString GranteeKeyword(int AUserType)
{
  // Each keyword ends in a blank, so the name can follow directly. An unlisted type gives an empty
  // text, just as a user does.
  switch (AUserType)
  {
  case 1:
    return QStringLiteral("VIEW ");
  case 2:
    return QStringLiteral("TRIGGER ");
  case 5:
    return QStringLiteral("PROCEDURE ");
  case 13:
    return QStringLiteral("ROLE ");
  case 15:
    return QStringLiteral("FUNCTION ");
  case 18:
    return QStringLiteral("PACKAGE ");
  default:
    return QString();
  }
}

// A grantee that is an object of the database, not a user or a role.
bool IsObjectGrantee(int AUserType)
{
  // Whatever has a keyword is an object, except the role: type 5, a procedure, passes, while 13, a
  // role, and 8, a user, do not.
  return !GranteeKeyword(AUserType).isEmpty() && AUserType != 13;
}

// The privileges of one grantee from one grantor with one grant option.
struct TPrivilegeGroup
{
  QString User;
  int UserType = 0;
  QString Grantor;
  int GrantOption = 0;
  // "SELECT", "UPDATE (A, B)" ... in the order of the codes.
  QStringList Privileges;
  // A member of the role (membership rows of a role).
  bool Member = false;

  // Privileges and Member are left out of the comparison, because they are what the rows of one
  // group add up.
  bool SameGrantee(const TPrivilegeGroup& AOther) const
  {
    return User == AOther.User && UserType == AOther.UserType && Grantor == AOther.Grantor &&
           GrantOption == AOther.GrantOption;
  }
};

} // namespace

void TSQLGeneratorDataModule::CreateGrants(TConnection& AConnection, const QString& AObjectName,
                                           const QString& AObjectTypeText, TStrings& AStrings)
{
  WritePrivileges(AConnection, AObjectName, AObjectTypeText, true, TGrantees::All, AStrings);
}

void TSQLGeneratorDataModule::CreateGrants(TConnection& AConnection, const QString& AObjectName,
                                           const QString& AObjectTypeText, TGrantees AGrantees, TStrings& AStrings)
{
  WritePrivileges(AConnection, AObjectName, AObjectTypeText, true, AGrantees, AStrings);
}

// Revokes are written for all grantees; only the grants can be narrowed to one kind.
void TSQLGeneratorDataModule::CreateRevokes(TConnection& AConnection, const QString& AObjectName,
                                            const QString& AObjectTypeText, TStrings& AStrings)
{
  WritePrivileges(AConnection, AObjectName, AObjectTypeText, false, TGrantees::All, AStrings);
}

// Works in two passes, since a group's statement can be written only when all its privileges are
// known.
void TSQLGeneratorDataModule::WritePrivileges(TConnection& AConnection, const QString& AObjectName,
                                              const QString& AObjectTypeText, bool AGrant, TGrantees AGrantees,
                                              TStrings& AStrings)
{
  const TStringsUpdate update(AStrings);
  const int dialect = AConnection.SQLDialect();
  const bool role = AObjectTypeText.compare(QLatin1String("ROLE"), Qt::CaseInsensitive) == 0;
  QueryGrants.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  TIBCParam& objectType = QueryGrants.ParamByName(QStringLiteral("OBJECT_TYPE"));
  // A keyword without a type number sets the parameter to NULL, which also removes the value of an
  // earlier call on the shared query.
  if (const int type = PrivilegeObjectType(AObjectTypeText); type >= 0)
    objectType.SetAsInteger(type);
  else
    objectType.Clear();

  std::vector<TPrivilegeGroup> groups;
  {
    const TOpenedQuery opened(QueryGrants, AConnection);
    // The privilege whose column list can still grow, or empty if there is none.
    QString lastPrivilege;
    for (; !QueryGrants.Eof(); QueryGrants.Next())
    {
      TPrivilegeGroup row;
      row.User = StoredName(QueryGrants.FieldByName(QStringLiteral("PRIVILEGE_USER")));
      row.UserType = QueryGrants.FieldByName(QStringLiteral("PRIVILEGE_USER_TYPE")).AsInteger();
      row.Grantor = StoredName(QueryGrants.FieldByName(QStringLiteral("PRIVILEGE_GRANTOR")));
      row.GrantOption = QueryGrants.FieldByName(QStringLiteral("GRANT_OPTION")).AsInteger();
      // Clearing the last privilege along with the new group matters: otherwise the first column
      // row of a group could try to extend a list in its still empty Privileges.
      if (groups.empty() || !groups.back().SameGrantee(row))
      {
        groups.push_back(row);
        lastPrivilege.clear();
      }
      TPrivilegeGroup& group = groups.back();
      const QString privilege = QueryGrants.FieldByName(QStringLiteral("PRIVILEGE")).AsString();
      const TField& column = QueryGrants.FieldByName(QStringLiteral("FIELD_NAME"));
      // Code M means membership only when the object is a role. For other rows, UPDATE on column A
      // gives "UPDATE (A)", and UPDATE on column B next puts ", B" before the closing parenthesis,
      // making "UPDATE (A, B)".
      if (role && StoredName(QueryGrants.FieldByName(QStringLiteral("PRIVILEGE_CODE"))) == QLatin1String("M"))
        group.Member = true;
      else if (privilege.isEmpty())
        continue;
      else if (column.IsNull())
        group.Privileges << privilege;
      // Column privileges of one kind share one column list.
      else if (lastPrivilege == privilege)
        group.Privileges.back().insert(group.Privileges.back().size() - 1,
                                       QStringLiteral(", ") + Quoted(StoredName(column), dialect));
      else
        group.Privileges << privilege + QStringLiteral(" (") + Quoted(StoredName(column), dialect) + u')';
      // A privilege on the whole object closes the open list, so a column row after it starts a
      // new one.
      lastPrivilege = column.IsNull() ? QString() : privilege;
    }
  }

  // GRANT has no VIEW keyword before the object name; a view is named there without one.
  const bool view = AObjectTypeText.compare(QLatin1String("VIEW"), Qt::CaseInsensitive) == 0;
  const QString object = (view ? QString() : AObjectTypeText + u' ') + Quoted(AObjectName, dialect);
  int written = 0;
  for (const TPrivilegeGroup& group : groups)
  {
    // Unless all grantees are wanted, this keeps either the database objects or the users and
    // roles.
    if (AGrantees != TGrantees::All && IsObjectGrantee(group.UserType) != (AGrantees == TGrantees::Objects))
      continue;
    // The special grantee PUBLIC is everyone, not a user of that name.
    const bool everyone = group.UserType == 8 && group.User == QLatin1String("PUBLIC");
    const QString grantee = GranteeKeyword(group.UserType) + (everyone ? group.User : Quoted(group.User, dialect));
    QStringList statements;
    // For membership, any option other than 0 means ADMIN OPTION, while the privileges below need
    // exactly 1 for GRANT OPTION.
    if (group.Member && AGrant)
      statements << QStringLiteral("GRANT %1 TO %2%3;")
                      .arg(Quoted(AObjectName, dialect), grantee,
                           group.GrantOption != 0 ? QStringLiteral(" WITH ADMIN OPTION") : QString());
    else if (group.Member)
      statements << QStringLiteral("REVOKE %1 FROM %2;").arg(Quoted(AObjectName, dialect), grantee);
    // A group can hold both membership and privileges, and then yields two statements.
    const QString privileges = group.Privileges.join(QStringLiteral(", "));
    if (!privileges.isEmpty() && AGrant)
      statements << QStringLiteral("GRANT %1 ON %2 TO %3%4;")
                      .arg(privileges, object, grantee,
                           group.GrantOption == 1 ? QStringLiteral(" WITH GRANT OPTION") : QString());
    else if (!privileges.isEmpty())
      statements << QStringLiteral("REVOKE %1 ON %2 FROM %3;").arg(privileges, object, grantee);
    for (const QString& statement : statements)
      AStrings.Add(Formatted(statement));
    written += int(statements.size());
  }
  // Groups that were filtered out count as nothing written. The reminder always follows for a
  // revoke, but for a grant only if FShowEmptyGrants is set.
  if (written == 0 && (!AGrant || FShowEmptyGrants))
    for (const char* line : AGrant ? GrantReminder : RevokeReminder)
      AStrings.Add(QLatin1String(line));
}
