// The syntax templates that the SQL editor inserts.
#include "app/core/Reredure.DataModule.SQLGenerator.h"

// Looks the text up in MultiStringHolder, which DataModuleCreate fills from the resources, so the
// module must be constructed first. Trimming drops the blank lines around the stored text, and the
// caller adds its own spacing.
QString TSQLGeneratorDataModule::Template(const char* AName) const
{
  return MultiStringHolder.GetStringByName(QLatin1String(AName)).trimmed();
}

// Puts the quoted name in place of every "%s" of the template, so a template may name the table
// more than once. The inserted name is not scanned again: a table whose own name holds "%s" comes
// out unchanged.
QString TSQLGeneratorDataModule::TableTemplate(const char* AName, const QString& ATableName, int ASQLDialect) const
{
  return MultiStringHolder.GetStringByName(QLatin1String(AName))
    .replace(QLatin1String("%s"), Quoted(ATableName, ASQLDialect))
    .trimmed();
}

QString TSQLGeneratorDataModule::CreateUser() const
{
  return Template("CreateUser");
}

QString TSQLGeneratorDataModule::DropUser() const
{
  return Template("DropUser");
}

QString TSQLGeneratorDataModule::CreateTable() const
{
  return Template("CreateTable");
}

QString TSQLGeneratorDataModule::CreateView() const
{
  return Template("CreateView");
}

QString TSQLGeneratorDataModule::MergeStatement() const
{
  return Template("MergeStatement");
}

// AName is handed on as ATableName, so it names the table; everything else in the statement stays
// as the template has it.
QString TSQLGeneratorDataModule::CreateIndex(const QString& AName, int ASQLDialect) const
{
  return TableTemplate("CreateIndex", AName, ASQLDialect);
}

QString TSQLGeneratorDataModule::AlterColumnAdd(const QString& AName, int ASQLDialect) const
{
  return TableTemplate("AlterColumnAdd", AName, ASQLDialect);
}

QString TSQLGeneratorDataModule::AlterColumnDrop(const QString& AName, int ASQLDialect) const
{
  return TableTemplate("AlterColumnDrop", AName, ASQLDialect);
}

QString TSQLGeneratorDataModule::AlterColumnSetDefault(const QString& AName, int ASQLDialect) const
{
  return TableTemplate("AlterColumnSetDefault", AName, ASQLDialect);
}

QString TSQLGeneratorDataModule::AlterColumnDropDefault(const QString& AName, int ASQLDialect) const
{
  return TableTemplate("AlterColumnDropDefault", AName, ASQLDialect);
}

QString TSQLGeneratorDataModule::AlterColumnPosition(const QString& AName, int ASQLDialect) const
{
  return TableTemplate("AlterColumnPosition", AName, ASQLDialect);
}
