#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// A set of relative paths, split into components at `Separator`, that answers whether a path or one of its parent
// folders is in the set. Every path is relative to the node it is given to; the root stands for the empty path.
template <char16_t Separator>
class SeparatorPrefixTree {
public:
    enum RemovalResult : int {
        NotFound = 0,  // nothing changed
        Prune = 1,     // removed, and the node is empty now: its parent drops it
        Keep = 2,      // removed (or unmarked), but the node stays for its children or because it is stored
    };

    SeparatorPrefixTree() = default;

    bool isStored() const { return m_stored; }
    bool hasChildren() const { return !m_children.isEmpty(); }
    void clear() { m_children.clear(); }

    // Stores the path; the node of its last component replaces whatever was there, with everything below it.
    SeparatorPrefixTree* insert(QString path)
    {
        const auto [key, rest, hasRest] = split(path);
        if (!hasRest) {
            auto& node = m_children[key];
            node = SeparatorPrefixTree(true);
            return &node;
        }
        return m_children[key].insert(rest);
    }

    // Removes a stored path, or a structural one with everything below it, and prunes the nodes left empty.
    // A path below a stored path that was never inserted itself is NotFound; `cover` finds the path to remove.
    RemovalResult removeInternal(QString path)
    {
        if (path.isEmpty()) {
            if (!m_stored) {
                m_children.clear();
                return Prune;
            }
            m_stored = false;
            return hasChildren() ? Keep : Prune;
        }
        const auto [key, rest, hasRest] = split(path);
        const auto child = m_children.find(key);
        if (child == m_children.end())
            return NotFound;
        const RemovalResult result = child->removeInternal(rest);
        if (result != Prune)
            return result;
        m_children.erase(child);
        return (m_stored || hasChildren()) ? Keep : Prune;
    }

    // The node of the path, stored or structural, or null; the empty path names a child with the empty key.
    const SeparatorPrefixTree* find(QString path) const
    {
        const auto [key, rest, hasRest] = split(path);
        const auto child = m_children.constFind(key);
        if (child == m_children.cend())
            return nullptr;
        return hasRest ? child->find(rest) : &*child;
    }

    bool exists(QString path) const { return find(path) != nullptr; }

    // True when this node or any node along the path, the path's own included, is stored.
    bool covers(QString path) const
    {
        if (m_stored)
            return true;
        const auto [key, rest, hasRest] = split(path);
        const auto child = m_children.constFind(key);
        return child != m_children.cend() && child->covers(rest);
    }

    // The stored path that covers this one, relative to this node: empty (not null) when this node is stored,
    // null when nothing covers the path.
    QString cover(QString path) const
    {
        if (m_stored)
            return emptyText();
        const auto [key, rest, hasRest] = split(path);
        const auto child = m_children.constFind(key);
        if (child == m_children.cend())
            return {};
        const QString below = child->cover(rest);
        if (below.isNull())
            return {};
        if (below.isEmpty())
            return key;
        return key + QChar(Separator) + below;
    }

    // Every stored path below this node, in key order, each child's paths before the child itself.
    QStringList toStringList() const
    {
        QStringList result;
        for (auto child = m_children.cbegin(); child != m_children.cend(); ++child) {
            for (const QString& below : child->toStringList())
                result.append(child.key() + QChar(Separator) + below);
            if (child->m_stored)
                result.append(child.key());
        }
        return result;
    }

private:
    explicit SeparatorPrefixTree(bool stored) : m_stored(stored) {}

    struct Split {
        QString key;
        QString rest;
        bool hasRest;
    };

    // The first component and the rest after the first separator; without a separator the whole path is the key.
    // Neither part is ever null, since a null result of `cover` means "not covered".
    static Split split(const QString& path)
    {
        const qsizetype at = path.indexOf(QChar(Separator));
        if (at < 0)
            return {path.isNull() ? emptyText() : path, emptyText(), false};
        return {path.first(at), path.sliced(at + 1), true};
    }

    static QString emptyText() { return QString(QLatin1StringView("")); }

    // Keys order by UTF-16 code units, case-sensitively; the map is implicitly shared, so copies are cheap.
    QMap<QString, SeparatorPrefixTree> m_children;
    bool m_stored = false;
};
