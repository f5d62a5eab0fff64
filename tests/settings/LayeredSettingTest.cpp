/*
 * Checks how an instance's setting combines its own stored value with the global one under a gate
 * setting, in two forms: an override keeps writes to itself, while a passthrough sends them on to
 * the global setting. Before every test and data row, init builds two in-memory containers, with
 * the Java path in the global one and the gate in the instance's. The tests layer a local setting
 * over that pair, write through one side or the other, and check both what is read and what was
 * stored.
 */
#include "settings/OverrideSetting.h"
#include "settings/PassthroughSetting.h"

#include "MemorySettings.h"

#include <QTest>

// An instance's settings over the global ones, as instances lay them.
class LayeredSettingTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MemorySettings> m_global;
    std::unique_ptr<MemorySettings> m_instance;
    std::shared_ptr<Setting> m_globalJava;
    std::shared_ptr<Setting> m_gate;

private Q_SLOTS:
    void init()
    {
        m_global = std::make_unique<MemorySettings>();
        m_instance = std::make_unique<MemorySettings>();
        // The first key is the id under which the memory store keeps the value, so the tests look
        // up JavaPath and never JPath.
        m_globalJava = m_global->registerSetting(QStringList{"JavaPath", "JPath"}, QStringLiteral("java"));
        m_gate = m_instance->registerSetting(QStringLiteral("OverrideJava"), false);
    }

    void overrideTakesKeysOfTheOtherSetting()
    {
        auto local = m_instance->registerOverride(m_globalJava, m_gate);
        QCOMPARE(local->configKeys(), (QStringList{"JavaPath", "JPath"}));
        QCOMPARE(m_instance->getSetting(QStringLiteral("JavaPath")), local);
        // The override's default is the global setting's present value, not the "java" it was
        // registered with.
        m_globalJava->set(QStringLiteral("/global/java"));
        QCOMPARE(local->defValue(), QVariant(QStringLiteral("/global/java")));
    }

    void overrideWithGateOffShowsGlobalValue()
    {
        auto local = std::static_pointer_cast<OverrideSetting>(m_instance->registerOverride(m_globalJava, m_gate));
        m_globalJava->set(QStringLiteral("/global/java"));
        auto heard = listen(local.get());

        // With the gate off the write is still stored and announced once, but reading goes on
        // giving the global value. The stored value shows as soon as the gate is switched on, with
        // no second write.
        local->set(QStringLiteral("/local/java"));
        QCOMPARE(heard->changes.size(), 1);
        QCOMPARE(m_instance->stored(QStringLiteral("JavaPath")), QVariant(QStringLiteral("/local/java")));
        QVERIFY(!local->isOverriding());
        QCOMPARE(local->get(), QVariant(QStringLiteral("/global/java")));

        m_gate->set(true);
        QVERIFY(local->isOverriding());
        QCOMPARE(local->get(), QVariant(QStringLiteral("/local/java")));
        QCOMPARE(m_globalJava->get(), QVariant(QStringLiteral("/global/java")));
    }

    void overrideWithNothingStoredFollowsGlobal()
    {
        auto local = m_instance->registerOverride(m_globalJava, m_gate);
        m_gate->set(true);
        QCOMPARE(local->get(), QVariant(QStringLiteral("java")));
        m_globalJava->set(QStringLiteral("/opt/jdk/bin/java"));
        QCOMPARE(local->get(), QVariant(QStringLiteral("/opt/jdk/bin/java")));
        // Resetting the override must stop at the instance: the global value stays as it was set.
        local->reset();
        QCOMPARE(m_globalJava->get(), QVariant(QStringLiteral("/opt/jdk/bin/java")));
    }

    void overrideAfterReloadHoldsGlobalValue_data()
    {
        QTest::addColumn<bool>("gate");
        QTest::addColumn<QVariant>("own");
        QTest::addColumn<QVariant>("storedAfter");
        const QVariant global(QStringLiteral("/global/java"));
        const QVariant own(QStringLiteral("/own/java"));
        QTest::newRow("gate off, nothing stored") << false << QVariant() << global;
        // Reload stores the value the setting currently shows. With the gate off that is the
        // global path, so an own value of /own/java is replaced by /global/java; only an open gate
        // keeps it.
        QTest::newRow("gate off, own value") << false << own << global;
        QTest::newRow("gate on, nothing stored") << true << QVariant() << global;
        QTest::newRow("gate on, own value") << true << own << own;
    }
    void overrideAfterReloadHoldsGlobalValue()
    {
        QFETCH(bool, gate);
        QFETCH(QVariant, own);
        QFETCH(QVariant, storedAfter);
        m_instance->registerOverride(m_globalJava, m_gate);
        m_globalJava->set(QStringLiteral("/global/java"));
        m_gate->set(gate);
        // An invalid variant stands for no entry at all, so the key is left absent. Writing to the
        // store directly bypasses the setting.
        if (own.isValid())
            m_instance->store(QStringLiteral("JavaPath"), own);
        QVERIFY(m_instance->reload());
        QCOMPARE(m_instance->stored(QStringLiteral("JavaPath")), storedAfter);
    }

    void passthroughForwardsEveryWrite_data()
    {
        QTest::addColumn<QString>("gate");  // none, off or on
        QTest::addColumn<bool>("storedLocally");
        QTest::newRow("without gate") << "none" << false;
        QTest::newRow("gate off") << "off" << false;
        QTest::newRow("gate on") << "on" << true;
    }
    void passthroughForwardsEveryWrite()
    {
        QFETCH(QString, gate);
        QFETCH(bool, storedLocally);
        // The row "none" also sets the gate to false, but the passthrough gets a null gate and so
        // never sees it.
        m_gate->set(gate == QLatin1String("on"));
        auto local = std::static_pointer_cast<PassthroughSetting>(
            m_instance->registerPassthrough(m_globalJava, gate == QLatin1String("none") ? nullptr : m_gate));
        QCOMPARE(local->isOverriding(), storedLocally);

        local->set(QStringLiteral("/new/java"));
        QCOMPARE(m_global->stored(QStringLiteral("JavaPath")), QVariant(QStringLiteral("/new/java")));
        // The global store takes the write in every row; the instance keeps a copy only when the
        // gate is on.
        QCOMPARE(m_instance->holds(QStringLiteral("JavaPath")), storedLocally);
        QCOMPARE(local->get(), QVariant(QStringLiteral("/new/java")));

        // Reset clears both layers, so reading falls through to the global default "java".
        local->reset();
        QVERIFY(!m_global->holds(QStringLiteral("JavaPath")));
        QVERIFY(!m_instance->holds(QStringLiteral("JavaPath")));
        QCOMPARE(local->get(), QVariant(QStringLiteral("java")));
    }

    void passthroughDefaultFollowsGate()
    {
        auto local = m_instance->registerPassthrough(m_globalJava, m_gate);
        m_globalJava->set(QStringLiteral("/global/java"));
        // Gate off, the default is the global setting's own default; gate on, it is the global
        // setting's current value.
        QCOMPARE(local->defValue(), QVariant(QStringLiteral("java")));
        m_gate->set(true);
        QCOMPARE(local->defValue(), QVariant(QStringLiteral("/global/java")));
    }
};

QTEST_GUILESS_MAIN(LayeredSettingTest)
#include "LayeredSettingTest.moc"
