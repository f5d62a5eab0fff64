#pragma once

#include "worlds/nbt/crtp_tag.h"
#include "worlds/nbt/value.h"
#include "worlds/nbt/value_initializer.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace nbt {

// Named values with unique names, kept in byte-wise name order; iteration, writing and printing
// follow that order, not the order of insertion. The entries lie in one sorted vector: game data holds
// hundreds of thousands of small compounds, and a node per entry made reading and freeing them slow.
// Adding or removing an entry moves the others, so references into a compound last only until then.
class tag_compound final : public detail::crtp_tag<tag_compound> {
public:
    using entry_type = std::pair<std::string, value>;
    using iterator = std::vector<entry_type>::iterator;
    using const_iterator = std::vector<entry_type>::const_iterator;
    static constexpr tag_type type = tag_type::Compound;

    tag_compound() = default;
    // Copies the values in; of a repeated name the first stays.
    tag_compound(std::initializer_list<std::pair<std::string, value_initializer>> init);

    // std::out_of_range when the name is absent.
    value& at(const std::string& key);
    const value& at(const std::string& key) const;
    // The entry, an empty value inserted first when the name is absent.
    value& operator[](const std::string& key);

    // Inserts, or replaces the value of an existing entry.
    std::pair<iterator, bool> put(const std::string& key, value_initializer&& val);
    // Inserts only when the name is absent; an existing entry stays and val is dropped.
    std::pair<iterator, bool> insert(const std::string& key, value_initializer&& val);
    bool erase(const std::string& key);

    bool has_key(const std::string& key) const { return find(key) != m_tags.end(); }
    // Present and holding the type; an entry with an empty value matches Null only.
    bool has_key(const std::string& key, tag_type type) const;

    std::size_t size() const { return m_tags.size(); }
    void clear() { m_tags.clear(); }

    iterator begin() { return m_tags.begin(); }
    iterator end() { return m_tags.end(); }
    const_iterator begin() const { return m_tags.begin(); }
    const_iterator end() const { return m_tags.end(); }

    void read_payload(io::stream_reader& reader) override;
    void write_payload(io::stream_writer& writer) const override;

private:
    // The first entry not sorted before the name.
    iterator lower_bound(const std::string& key);
    const_iterator find(const std::string& key) const;

    std::vector<entry_type> m_tags;
};

bool operator==(const tag_compound& lhs, const tag_compound& rhs);
bool operator!=(const tag_compound& lhs, const tag_compound& rhs);

}  // namespace nbt
