/*
 * Pins down the contract of a settings container and its settings: registration and lookup by id,
 * when a value counts as stored, what is announced and in which order, and where defaults come
 * from. The tests share no fields, so each one sets up its own objects and none depends on another
 * having run. They act through the container or the setting, then compare the result with the
 * in-memory store and with the announcements that listen has recorded.
 */
#include "settings/OrSetting.h"
#include "settings/Setting.h"
#include "settings/SettingsObject.h"

#include "MemorySettings.h"

#include <QTest>

class SettingsObjectTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row registers the taken id "A" by a different route; all three must be refused in the
    // same way.
    void duplicateIdIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("plain") << "plain";
        QTest::newRow("override") << "override";
        QTest::newRow("passthrough") << "passthrough";
    }
    void duplicateIdIsRefused()
    {
        QFETCH(QString, kind);
        MemorySettings global;
        MemorySettings settings;
        // The layered kinds take their id from the setting they wrap, so the global one is also
        // called A to provoke the clash.
        auto other = global.registerSetting(QStringLiteral("A"), 2);
        auto gate = settings.registerSetting(QStringLiteral("OverrideA"), true);
        auto first = settings.registerSetting(QStringLiteral("A"), 1);
        QVERIFY(first);

        // The expected message has to be announced before the call that logs it, and the test
        // fails if it never comes.
        QTest::ignoreMessage(QtCriticalMsg, "Failed to register setting A. ID already exists.");
        std::shared_ptr<Setting> second;
        if (kind == QLatin1String("plain"))
            second = settings.registerSetting(QStringList{"A", "OldA"}, 2);
        else if (kind == QLatin1String("override"))
            second = settings.registerOverride(other, gate);
        else
            second = settings.registerPassthrough(other, gate);
        QVERIFY(!second);
        // The refused attempt must leave the first registration in place, default included: A
        // still reads 1, not 2.
        QCOMPARE(settings.getSetting(QStringLiteral("A")), first);
        QCOMPARE(settings.get(QStringLiteral("A")), QVariant(1));
    }

    void registration()
    {
        MemorySettings settings;
        // The id is the first key of the list, so an empty list has nothing to register under and
        // gives null.
        QVERIFY(!settings.registerSetting(QStringList()));

        auto setting = settings.registerSetting(QStringList{"Name", "OldName", "OlderName"}, QStringLiteral("x"));
        QCOMPARE(setting->id(), QStringLiteral("Name"));
        QCOMPARE(setting->configKeys(), (QStringList{"Name", "OldName", "OlderName"}));
        QVERIFY(settings.contains(QStringLiteral("Name")));
        QVERIFY(!settings.contains(QStringLiteral("OldName")));
        // Ids are compared with case.
        QVERIFY(!settings.contains(QStringLiteral("name")));

        // Only the id is looked up: an older key may be another setting's id.
        QVERIFY(settings.registerSetting(QStringLiteral("OldName"), 1));

        // An id that exists yields the very same setting and the default passed here is ignored,
        // so Name still reads "x".
        QCOMPARE(settings.getOrRegisterSetting(QStringLiteral("Name"), QStringLiteral("other default")), setting);
        QCOMPARE(settings.get(QStringLiteral("Name")), QVariant(QStringLiteral("x")));
        auto added = settings.getOrRegisterSetting(QStringLiteral("Added"), 7);
        QVERIFY(added);
        QCOMPARE(settings.getSetting(QStringLiteral("Added")), added);
        QCOMPARE(settings.get(QStringLiteral("Added")), QVariant(7));
    }

    void unknownIds()
    {
        MemorySettings settings;
        QVERIFY(!settings.get(QStringLiteral("Nope")).isValid());
        QVERIFY(!settings.getSetting(QStringLiteral("Nope")));
        // Resetting an unknown id has no result to check; it only has to return normally. Setting
        // one logs an error and returns false.
        settings.reset(QStringLiteral("Nope"));
        QTest::ignoreMessage(QtCriticalMsg, "Error changing setting Nope. Setting doesn't exist.");
        QVERIFY(!settings.set(QStringLiteral("Nope"), 1));
    }

    void valueEqualToDefaultIsStoredOnce()
    {
        MemorySettings settings;
        auto setting = settings.registerSetting(QStringLiteral("Count"), 5);
        auto heard = listen(&settings);
        QCOMPARE(setting->get(), QVariant(5));

        // Writing 5 over a default of 5 leaves what is read unchanged, yet the store was empty, so
        // the value is stored and announced. The comparison is with the stored value and not with
        // the default, which is why only the second write is silent.
        QVERIFY(settings.set(QStringLiteral("Count"), 5));
        QCOMPARE(heard->changes.size(), 1);
        QCOMPARE(heard->changes.at(0), QVariant(5));
        QCOMPARE(settings.stored(QStringLiteral("Count")), QVariant(5));

        QVERIFY(settings.set(QStringLiteral("Count"), 5));  // true even though nothing changed
        QCOMPARE(heard->changes.size(), 1);
    }

    void invalidValueOnEmptyStoreIsSilent()
    {
        MemorySettings settings;
        auto setting = settings.registerSetting(QStringLiteral("Count"), 5);
        auto heard = listen(setting.get());
        // An absent entry reads back as an invalid variant, so writing an invalid one changes
        // nothing and must not be announced.
        setting->set(QVariant());
        QCOMPARE(heard->changes.size(), 0);
    }

    void storedEmptyTextIsNotReplacedByDefault()
    {
        MemorySettings settings;
        auto setting = settings.registerSetting(QStringLiteral("Name"), QStringLiteral("default"));
        // Falling back to the default depends on the variant being invalid, not on the text being
        // empty. An empty string is a valid value and has to survive, until reset removes it.
        setting->set(QString(""));
        QCOMPARE(setting->get(), QVariant(QString("")));
        setting->reset();
        QCOMPARE(setting->get(), QVariant(QStringLiteral("default")));
    }

    void resetAlwaysAnnounces()
    {
        MemorySettings settings;
        auto setting = settings.registerSetting(QStringLiteral("Name"), QStringLiteral("default"));
        auto heard = listen(&settings);
        // Nothing is stored yet, but the reset is announced all the same, unlike a write that
        // changes nothing.
        settings.reset(QStringLiteral("Name"));
        QCOMPARE(heard->resets, 1);
        setting->set(QStringLiteral("mine"));
        settings.reset(QStringLiteral("Name"));
        QCOMPARE(heard->resets, 2);
        QVERIFY(!settings.holds(QStringLiteral("Name")));
    }

    // The store is updated first, then the container's listeners hear, then the setting's own.
    void changesReachStoreBeforeListeners()
    {
        MemorySettings settings;
        auto setting = settings.registerSetting(QStringLiteral("Name"), QStringLiteral("a"));
        QStringList heard;
        // The setting's listener is connected before the container's, so the order expected below
        // cannot come from the order of connecting. Both listeners read the setting again, which
        // shows that the store already holds "b" when the first of them is called.
        connect(setting.get(), &Setting::SettingChanged, this,
                [&] { heard << QStringLiteral("setting saw ") + setting->get().toString(); });
        connect(&settings, &SettingsObject::SettingChanged, this,
                [&] { heard << QStringLiteral("container saw ") + setting->get().toString(); });
        setting->set(QStringLiteral("b"));
        QCOMPARE(heard, (QStringList{"container saw b", "setting saw b"}));
    }

    void reloadStoresValidDefaultsInIdOrder()
    {
        MemorySettings settings;
        // Registered out of order on purpose: b comes before a, yet the announced values must be 1
        // and then 2. The setting "none" has no valid default and gets no entry, and "kept"
        // already holds 4, so neither is announced and two changes remain.
        settings.registerSetting(QStringLiteral("b"), 2);
        settings.registerSetting(QStringLiteral("none"));
        settings.registerSetting(QStringLiteral("a"), 1);
        settings.registerSetting(QStringLiteral("kept"), 3);
        settings.store(QStringLiteral("kept"), 4);
        auto heard = listen(&settings);

        QVERIFY(settings.reload());
        QCOMPARE(heard->changes.size(), 2);
        QCOMPARE(heard->changes.at(0), QVariant(1));
        QCOMPARE(heard->changes.at(1), QVariant(2));
        QCOMPARE(settings.stored(QStringLiteral("a")), QVariant(1));
        QVERIFY(!settings.holds(QStringLiteral("none")));
        QCOMPARE(settings.stored(QStringLiteral("kept")), QVariant(4));
    }

    // A default that is costly to find is found when first read, once, and never while a value is stored.
    void computedDefaultIsFoundOnceWhenNeeded()
    {
        MemorySettings settings;
        int computed = 0;
        // The counter is captured by reference, so it shows each time the default is worked out.
        // Registering must leave it at 0.
        auto setting = settings.registerComputedSetting(QStringLiteral("Font"), [&computed] {
            ++computed;
            return QVariant(QStringLiteral("Mono"));
        });
        QVERIFY(setting);
        QCOMPARE(computed, 0);
        settings.store(QStringLiteral("Font"), QStringLiteral("Serif"));
        QCOMPARE(settings.get(QStringLiteral("Font")), QVariant(QStringLiteral("Serif")));
        QCOMPARE(computed, 0);
        // With the stored value gone, the next read needs the default and computes it. The
        // defValue call after it reuses that result, so the count ends at 1.
        settings.reset(QStringLiteral("Font"));
        QCOMPARE(settings.get(QStringLiteral("Font")), QVariant(QStringLiteral("Mono")));
        QCOMPARE(setting->defValue(), QVariant(QStringLiteral("Mono")));
        QCOMPARE(computed, 1);
        QVERIFY(!settings.registerComputedSetting(QStringLiteral("Font"), [] { return QVariant(); }));
    }

    void settingWithoutOwnerOnlyAnnounces()
    {
        Setting setting(QStringList{"Loose"}, 3);
        auto heard = listen(&setting);
        // Without a container there is nowhere to keep the 4: the change is announced, but reading
        // still gives the default 3.
        setting.set(4);
        QCOMPARE(heard->changes.size(), 1);
        QCOMPARE(setting.get(), QVariant(3));
        QVERIFY(!setting.retrieve().isValid());
    }

    // Layered settings keep settings of other containers alive; those fall back to their defaults.
    void settingOutlivingItsContainerUsesDefault()
    {
        auto settings = std::make_unique<MemorySettings>();
        auto setting = settings->registerSetting(QStringLiteral("Name"), QStringLiteral("default"));
        setting->set(QStringLiteral("stored"));
        // This is the reset of the unique_ptr, which destroys the container, and not a reset of a
        // setting.
        settings.reset();
        QCOMPARE(setting->get(), QVariant(QStringLiteral("default")));
        // There is nothing to compare here: the write has to get by without the destroyed
        // container.
        setting->set(QStringLiteral("later"));
    }

    void orSetting_data()
    {
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("second");
        QTest::addColumn<bool>("result");
        QTest::newRow("false, true") << false << true << true;
        QTest::newRow("true, false") << true << false << true;
        QTest::newRow("false, false") << false << false << false;
    }
    void orSetting()
    {
        QFETCH(bool, first);
        QFETCH(bool, second);
        QFETCH(bool, result);
        MemorySettings settings;
        auto a = settings.registerSetting(QStringLiteral("A"), first);
        auto b = settings.registerSetting(QStringLiteral("B"), second);
        OrSetting either(QStringLiteral("Either"), a, b);
        QCOMPARE(either.get(), QVariant(result));
        // Writes and resets on the combined setting must not reach its two sources. In the row
        // "false, false" it is set to true, and both sources still read false. Those values are
        // defaults, so neither id may appear in the store.
        either.set(!result);
        either.reset();
        QCOMPARE(a->get(), QVariant(first));
        QCOMPARE(b->get(), QVariant(second));
        QVERIFY(!settings.holds(QStringLiteral("A")) && !settings.holds(QStringLiteral("B")));
    }
};

QTEST_GUILESS_MAIN(SettingsObjectTest)
#include "SettingsObjectTest.moc"
