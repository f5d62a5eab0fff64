#pragma once

// For test programs that link quor_instances: what instances ask of the program, with values the test
// sets, questions answered as the test says and warnings kept as "title|text". While it exists it is
// the current environment.

#include "instances/InstanceEnvironment.h"

#include <QIcon>
#include <QList>
#include <QStringList>

#include <functional>

class TestInstanceEnvironment : public InstanceEnvironment {
public:
    TestInstanceEnvironment() : m_previous(InstanceEnvironment::current()) { InstanceEnvironment::setCurrent(this); }
    ~TestInstanceEnvironment() override { InstanceEnvironment::setCurrent(m_previous); }
    TestInstanceEnvironment(const TestInstanceEnvironment&) = delete;
    TestInstanceEnvironment& operator=(const TestInstanceEnvironment&) = delete;

    SettingsObject* settings() const override { return globalSettings; }
    IconList* icons() const override { return iconList; }
    Meta::Index* metadataIndex() override { return index; }
    QIcon logo() const override { return QIcon(); }

    UpdateAnswer askIfShouldUpdate(QWidget*, const QString& instanceName, const QString& versionText) override
    {
        asked.append(versionText);
        updateAskedAbout.append(instanceName);
        return updateAnswer;
    }
    InstanceTask::SavesDecision askIfShouldDeleteSaves(QWidget*) override
    {
        asked.append(QStringLiteral("saves"));
        return savesDecision;
    }
    NameChangeAnswer askForChangingInstanceName(QWidget*, const QString& oldName, const QString& newName) override
    {
        asked.append(oldName + QLatin1Char('|') + newName);
        return nameChangeAnswer;
    }
    // Asked with the settings found, one per line.
    bool keepsImportedLaunchSettings(QWidget*, const QStringList& found) override
    {
        asked.append(found.join(QLatin1Char('\n')));
        return keepLaunchSettings;
    }
    // The untrusted files, one per line.
    bool acceptsUntrustedMods(QWidget*, const QStringList& files) override
    {
        asked.append(QStringLiteral("untrusted|") + files.join(QLatin1Char('\n')));
        return acceptUntrusted;
    }
    std::optional<QStringList> chooseOptionalMods(QWidget*, const QStringList& files) override
    {
        asked.append(QStringLiteral("optional|") + files.join(QLatin1Char('\n')));
        return optionalChoice;
    }
    // Asked with the title; blockedModsAnswer sees and changes the records.
    bool findBlockedMods(QWidget*, const QString& title, const QString&, QList<BlockedMod>& mods, const QString& hashType) override
    {
        asked.append(QStringLiteral("blocked|") + title + QLatin1Char('|') + hashType);
        return blockedModsAnswer && blockedModsAnswer(mods);
    }
    void showWarning(const QString& title, const QString& text) override { warnings.append(title + QLatin1Char('|') + text); }
    QList<ProfilerChoice> profilers() const override { return profilerChoices; }
    QStringList dataFolderArguments() const override { return dataArguments; }

    SettingsObject* globalSettings = nullptr;
    QStringList dataArguments;
    IconList* iconList = nullptr;
    Meta::Index* index = nullptr;

    UpdateAnswer updateAnswer = UpdateAnswer::Cancel;
    InstanceTask::SavesDecision savesDecision = InstanceTask::SavesDecision::Keep;
    NameChangeAnswer nameChangeAnswer = NameChangeAnswer::Keep;
    bool keepLaunchSettings = false;
    bool acceptUntrusted = false;
    // Nothing: the optional-files choice is cancelled.
    std::optional<QStringList> optionalChoice;
    // Unset: the blocked-files dialog is cancelled.
    std::function<bool(QList<BlockedMod>&)> blockedModsAnswer;
    QList<ProfilerChoice> profilerChoices;
    // What each question was asked about, in order.
    QStringList asked;
    // The instances the update question named, in order.
    QStringList updateAskedAbout;
    QStringList warnings;

private:
    InstanceEnvironment* m_previous;
};
