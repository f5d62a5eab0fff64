/*
 * Tests a tree of paths cut at each slash, where a node either was inserted itself (stored) or
 * only links to deeper ones. exists accepts both kinds, while covers and cover go by stored nodes,
 * normally at the path or above it. Insertion and removal reshape the tree, and the tests read the
 * result back through toStringList, which gives stored paths only.
 */
#include "utils/SeparatorPrefixTree.h"

#include <QTest>

using Tree = SeparatorPrefixTree<'/'>;

class SeparatorPrefixTreeTest : public QObject {
    Q_OBJECT

    static Tree treeOf(const QStringList& paths)
    {
        Tree tree;
        for (const QString& path : paths)
            tree.insert(path);
        return tree;
    }

private Q_SLOTS:
    void deepPath()
    {
        Tree tree;
        // insert returns the node of the last component, the one it marks as stored; x and x/y are
        // only created on the way.
        QVERIFY(tree.insert("x/y/z")->isStored());
        QVERIFY(tree.exists("x"));
        QVERIFY(tree.exists("x/y"));
        QVERIFY(!tree.exists("x/y/z/w"));
        QVERIFY(!tree.covers("x"));
        QVERIFY(!tree.covers("x/y"));
        QVERIFY(tree.covers("x/y/z"));
        QVERIFY(tree.covers("x/y/z/w"));
        QCOMPARE(tree.cover("x/y/z/w"), QString("x/y/z"));
        QCOMPARE(tree.cover("x/y/z"), QString("x/y/z"));
        QVERIFY(tree.cover("x/y").isNull());
        QVERIFY(tree.cover("q").isNull());
        // Relative to a stored node the cover is empty, which callers tell from null (not covered).
        const QString own = tree.find("x/y/z")->cover("w");
        QVERIFY(own.isEmpty());
        QVERIFY(!own.isNull());
        QVERIFY(!tree.find("x/y/z")->cover(QString()).isNull());
        QCOMPARE(tree.toStringList(), QStringList{"x/y/z"});
        QVERIFY(!tree.find("x")->isStored());
        QVERIFY(tree.find("x")->hasChildren());
        QVERIFY(!tree.find("x/y/z")->hasChildren());
    }

    void remove_data()
    {
        QTest::addColumn<QStringList>("inserted");
        QTest::addColumn<QString>("removed");
        // Prune means the tree is left empty, Keep that something remains, NotFound that nothing
        // matched and nothing changed.
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<QStringList>("existing");
        QTest::newRow("stored path prunes structure")
            << QStringList{"x/y/z"} << "x/y/z" << int(Tree::Prune) << QStringList{} << QStringList{};
        // x/y was never inserted, but removing it takes x/y/z and x/y/q along; x survives because
        // of x/k.
        QTest::newRow("structural prefix drops the subtree")
            << QStringList{"x/y/z", "x/y/q", "x/k"} << "x/y" << int(Tree::Keep) << QStringList{"x/k"} << QStringList{"x", "x/k"};
        QTest::newRow("only structural prefix") << QStringList{"x/y/z"} << "x/y" << int(Tree::Prune) << QStringList{} << QStringList{};
        QTest::newRow("covered but not stored")
            << QStringList{"x/y/z"} << "x/y/z/w" << int(Tree::NotFound) << QStringList{"x/y/z"} << QStringList{"x", "x/y", "x/y/z"};
        QTest::newRow("absent") << QStringList{"a"} << "b" << int(Tree::NotFound) << QStringList{"a"} << QStringList{"a"};
        // The node a loses only its stored mark, because a/b still needs it as a link; a then
        // exists but is not listed.
        QTest::newRow("stored with children") << QStringList{"a", "a/b"} << "a" << int(Tree::Keep) << QStringList{"a/b"}
                                              << QStringList{"a", "a/b"};
        QTest::newRow("child of a stored path")
            << QStringList{"a", "a/b"} << "a/b" << int(Tree::Keep) << QStringList{"a"} << QStringList{"a"};
        QTest::newRow("sibling stays") << QStringList{"a/b", "a/c"} << "a/b" << int(Tree::Keep) << QStringList{"a/c"}
                                       << QStringList{"a", "a/c"};
        // The empty path stands for the whole tree here, unlike in find and exists, where it names
        // a child with an empty name.
        QTest::newRow("empty path empties the tree") << QStringList{"a", "b/c"} << "" << int(Tree::Prune) << QStringList{} << QStringList{};
        QTest::newRow("case-sensitive") << QStringList{"Mods"} << "mods" << int(Tree::NotFound) << QStringList{"Mods"}
                                        << QStringList{"Mods"};
    }

    void remove()
    {
        QFETCH(QStringList, inserted);
        QFETCH(QString, removed);
        QFETCH(int, result);
        QFETCH(QStringList, remaining);
        QFETCH(QStringList, existing);
        Tree tree = treeOf(inserted);
        QCOMPARE(int(tree.removeInternal(removed)), result);
        QCOMPARE(tree.toStringList(), remaining);
        for (const QString& path : existing)
            QVERIFY2(tree.exists(path), qPrintable(path));
        // The added paths are links which a row may not have inserted itself, so leftovers of a
        // removed branch are noticed too.
        for (const QString& path : inserted + QStringList{"x", "x/y", "a", "b"}) {
            if (!existing.contains(path))
                QVERIFY2(!tree.exists(path), qPrintable(path));
        }
        QCOMPARE(tree.hasChildren(), !existing.isEmpty());
    }

    void insertReplacesOrExtends()
    {
        // A stored a covers everything below it, so inserting it drops a/b. In the other order
        // both stay, since a deeper path may be added under a stored one.
        Tree shorter = treeOf({"a/b", "a"});
        QCOMPARE(shorter.toStringList(), QStringList{"a"});
        QVERIFY(!shorter.exists("a/b"));

        Tree longer = treeOf({"a", "a/b"});
        QCOMPARE(longer.toStringList(), QStringList({"a/b", "a"}));
        QVERIFY(longer.find("a")->isStored());
        // The search stops at the first stored node from the root, so a wins over the deeper a/b.
        QCOMPARE(longer.cover("a/b/c"), QString("a"));
    }

    void listOrder()
    {
        const Tree tree = treeOf({"c", "a", "a/b", "B", "a/a/x"});
        // Children's paths come before the child itself; keys order by code units, upper case first.
        QCOMPARE(tree.toStringList(), QStringList({"B", "a/a/x", "a/b", "a", "c"}));
        QCOMPARE(treeOf({"a", "a/b", "c"}).toStringList(), QStringList({"a/b", "a", "c"}));
    }

    void emptyComponents()
    {
        // Empty components are kept as keys: a//b becomes a, an empty name, then b, and /lead
        // starts with an empty name. This is why a/ exists while a/b does not.
        const Tree tree = treeOf({"a//b", "/lead", "trail/"});
        QCOMPARE(tree.toStringList(), QStringList({"/lead", "a//b", "trail/"}));
        QVERIFY(tree.exists("a/"));
        QVERIFY(!tree.exists("a/b"));
        QVERIFY(tree.covers("a//b/c"));
        QVERIFY(!tree.covers("a/b"));
        QVERIFY(tree.exists(""));
        QVERIFY(!tree.find("")->isStored());
        // "trail" is covered through its stored child with the empty name, and its cover names the folder.
        QVERIFY(tree.covers("trail"));
        QCOMPARE(tree.cover("trail"), QString("trail"));
        QVERIFY(!tree.covers("trail/x"));
    }

    void emptyTree()
    {
        Tree tree;
        QVERIFY(tree.toStringList().isEmpty());
        // An empty path looks up an empty-named child, not the root, so an empty tree gives null.
        QCOMPARE(tree.find(""), nullptr);
        QVERIFY(!tree.exists("a"));
        QVERIFY(!tree.covers(""));
        QVERIFY(tree.cover("").isNull());
        QCOMPARE(int(tree.removeInternal("a")), int(Tree::NotFound));
        QCOMPARE(int(tree.removeInternal("")), int(Tree::Prune));
    }

    void caseSensitiveKeys()
    {
        const Tree tree = treeOf({"Mods"});
        QVERIFY(!tree.covers("mods/x"));
        QVERIFY(tree.covers("Mods/x"));
    }

    void copiesAreIndependent()
    {
        Tree original = treeOf({"a/b", "c"});
        Tree copy = original;
        // Both the copy and the original are changed, so a node shared between them would show up
        // in the final list.
        copy.insert("a/d");
        copy.removeInternal("c");
        original.clear();
        QVERIFY(original.toStringList().isEmpty());
        QCOMPARE(copy.toStringList(), QStringList({"a/b", "a/d"}));
    }
};

QTEST_GUILESS_MAIN(SeparatorPrefixTreeTest)
#include "SeparatorPrefixTreeTest.moc"
