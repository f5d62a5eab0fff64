/*
 * Checks how file system names are turned into types, which types allow links and clones, and what
 * is reported for real paths. The first two parts are tables of fixed values; the last compares
 * statFS with QStorageInfo on the machine running the test, so it holds on whatever file system
 * the temporary folder uses. The parts build on each other: a path gives a name, the name a type,
 * and the type the answers of canLink and canClone.
 */
#include "filesystem/FilesystemInfo.h"

#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

using FS::FilesystemType;
// Lets the enum be stored in a QVariant, which test data columns and QFETCH need.
Q_DECLARE_METATYPE(FS::FilesystemType)

class FilesystemInfoTest : public QObject {
    Q_OBJECT

private slots:
    void classify_data()
    {
        QTest::addColumn<QString>("name");
        // The exact lookup wants one specific kind, the fuzzy one settles for a family. "ext4"
        // gives EXT_2_3_4 and EXT, whereas "vfat" is unknown to the first and FAT to the second.
        QTest::addColumn<FilesystemType>("exact");
        QTest::addColumn<FilesystemType>("fuzzy");
        QTest::newRow("FAT32") << "FAT32" << FilesystemType::UNKNOWN << FilesystemType::FAT;
        QTest::newRow("exFAT") << "exFAT" << FilesystemType::UNKNOWN << FilesystemType::FAT;
        QTest::newRow("vfat") << "vfat" << FilesystemType::UNKNOWN << FilesystemType::FAT;
        QTest::newRow("NTFS") << "NTFS" << FilesystemType::NTFS << FilesystemType::NTFS;
        QTest::newRow("ReFS") << "ReFS" << FilesystemType::REFS << FilesystemType::REFS;
        QTest::newRow("ext4") << "ext4" << FilesystemType::EXT_2_3_4 << FilesystemType::EXT;
        // This name begins like "ext2", yet the exact lookup must keep it apart from EXT_2_3_4.
        QTest::newRow("ext2_old") << "ext2_old" << FilesystemType::EXT_2_OLD << FilesystemType::EXT;
        QTest::newRow("xfs") << "xfs" << FilesystemType::XFS << FilesystemType::XFS;
        QTest::newRow("btrfs") << "btrfs" << FilesystemType::BTRFS << FilesystemType::BTRFS;
        QTest::newRow("nfs4") << "nfs4" << FilesystemType::UNKNOWN << FilesystemType::NFS;
        QTest::newRow("HFSPLUS") << "HFSPLUS" << FilesystemType::HFSPLUS << FilesystemType::HFS;
        // The label is in capitals but the tested name is in lower case, so the exact lookup has
        // to ignore case.
        QTest::newRow("HFSX") << "hfsx" << FilesystemType::HFSX << FilesystemType::HFS;
        QTest::newRow("bcachefs") << "bcachefs" << FilesystemType::BCACHEFS << FilesystemType::BCACHEFS;
        QTest::newRow("tmpfs") << "tmpfs" << FilesystemType::UNKNOWN << FilesystemType::UNKNOWN;
        QTest::newRow("overlay") << "overlay" << FilesystemType::UNKNOWN << FilesystemType::UNKNOWN;
        QTest::newRow("empty") << "" << FilesystemType::UNKNOWN << FilesystemType::UNKNOWN;
    }
    void classify()
    {
        QFETCH(QString, name);
        QFETCH(FilesystemType, exact);
        QFETCH(FilesystemType, fuzzy);
        QCOMPARE(FS::getFilesystemType(name), exact);
        QCOMPARE(FS::getFilesystemTypeFuzzy(name), fuzzy);
    }

    void displayNames()
    {
        QCOMPARE(FS::getFilesystemTypeName(FilesystemType::EXT_2_3_4), QString("EXT2/3/4"));
        QCOMPARE(FS::getFilesystemTypeName(FilesystemType::EXT_2_OLD), QString("EXT_2_OLD"));
        QCOMPARE(FS::getFilesystemTypeName(FilesystemType::EXT), QString("EXT"));
        QCOMPARE(FS::getFilesystemTypeName(FilesystemType::UNKNOWN), QString("UNKNOWN"));
        // A value outside the table must fall back to UNKNOWN and not fail or return an empty
        // name.
        QCOMPARE(FS::getFilesystemTypeName(static_cast<FilesystemType>(200)), QString("UNKNOWN"));
        // Pins the size of the table, so adding or removing a type means changing this number as
        // well.
        QCOMPARE(FS::g_filesystem_type_names.size(), 18);
    }

    void capabilities_data()
    {
        QTest::addColumn<FilesystemType>("type");
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("clone");
        QTest::newRow("FAT") << FilesystemType::FAT << false << false;
        QTest::newRow("NTFS") << FilesystemType::NTFS << true << false;
        QTest::newRow("EXT") << FilesystemType::EXT << true << false;
        // The defaults differ: an unrecognised file system is assumed to support links, but
        // cloning needs a type known to offer it.
        QTest::newRow("UNKNOWN") << FilesystemType::UNKNOWN << true << false;
        QTest::newRow("BTRFS") << FilesystemType::BTRFS << true << true;
        QTest::newRow("XFS") << FilesystemType::XFS << true << true;
        QTest::newRow("REFS") << FilesystemType::REFS << true << true;
        QTest::newRow("APFS") << FilesystemType::APFS << true << true;
        QTest::newRow("ZFS") << FilesystemType::ZFS << true << true;
        QTest::newRow("BCACHEFS") << FilesystemType::BCACHEFS << true << true;
    }
    void capabilities()
    {
        QFETCH(FilesystemType, type);
        QFETCH(bool, link);
        QFETCH(bool, clone);
        QCOMPARE(FS::canLinkOnFS(type), link);
        QCOMPARE(FS::canCloneOnFS(type), clone);
        // Only fsType is set, so the overloads taking a FilesystemInfo must reach the same answer
        // from that field alone.
        FS::FilesystemInfo info;
        info.fsType = type;
        QCOMPARE(FS::canLinkOnFS(info), link);
        QCOMPARE(FS::canCloneOnFS(info), clone);
    }

    void statOfAMissingPathUsesItsAncestor()
    {
        QTemporaryDir dir;
        const auto existing = FS::statFS(dir.path());
        // None of the three path components exist, so the lookup has to climb up to the temporary
        // folder to find a volume.
        const auto missing = FS::statFS(dir.filePath("not/yet/there"));
        const QStorageInfo storage(dir.path());
        QCOMPARE(existing.rootPath, storage.rootPath());
        QCOMPARE(existing.fsTypeName, QString::fromUtf8(storage.fileSystemType()));
        // The stored type comes from the fuzzy lookup, so an ext4 volume is reported as EXT and
        // not EXT_2_3_4.
        QCOMPARE(existing.fsType, FS::getFilesystemTypeFuzzy(existing.fsTypeName));
        QCOMPARE(existing.bytesTotal, storage.bytesTotal());
        QCOMPARE(missing.rootPath, existing.rootPath);
        QCOMPARE(missing.fsType, existing.fsType);
        // The destination does not exist yet but would lie on the same volume as the source, so
        // the answer depends only on that volume's type.
        QCOMPARE(FS::canLink(dir.path(), dir.filePath("new")), FS::canLinkOnFS(existing.fsType));
        QCOMPARE(FS::canClone(dir.path(), dir.filePath("new")), FS::canCloneOnFS(existing.fsType));
    }

    void cloneNeedsOneVolume()
    {
        // /proc is always its own volume, and its kind cannot clone.
        QTemporaryDir dir;
        // The temporary folder may itself be on a volume that can clone, so checking the source
        // alone would not be enough.
        QVERIFY(!FS::canClone(dir.path(), "/proc/self"));
    }
};

QTEST_GUILESS_MAIN(FilesystemInfoTest)
#include "FilesystemInfoTest.moc"
