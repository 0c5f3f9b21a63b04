// The syntax templates that the SQL editor inserts.
#include "app/core/Reredure.DataModule.SQLGenerator.h"

QString TSQLGeneratorDataModule::Template(const char* AName) const
{
  return MultiStringHolder.GetStringByName(QLatin1String(AName)).trimmed();
}

QString TSQLGeneratorDataModule::TableTemplate(const char* AName, const QString& ATableName) const
{
  return MultiStringHolder.GetStringByName(QLatin1String(AName)).replace(QLatin1String("%s"), Quoted(ATableName)).trimmed();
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

QString TSQLGeneratorDataModule::CreateIndex(const QString& AName) const
{
  return TableTemplate("CreateIndex", AName);
}

QString TSQLGeneratorDataModule::AlterColumnAdd(const QString& AName) const
{
  return TableTemplate("AlterColumnAdd", AName);
}

QString TSQLGeneratorDataModule::AlterColumnDrop(const QString& AName) const
{
  return TableTemplate("AlterColumnDrop", AName);
}

QString TSQLGeneratorDataModule::AlterColumnSetDefault(const QString& AName) const
{
  return TableTemplate("AlterColumnSetDefault", AName);
}

QString TSQLGeneratorDataModule::AlterColumnDropDefault(const QString& AName) const
{
  return TableTemplate("AlterColumnDropDefault", AName);
}

QString TSQLGeneratorDataModule::AlterColumnPosition(const QString& AName) const
{
  return TableTemplate("AlterColumnPosition", AName);
}
