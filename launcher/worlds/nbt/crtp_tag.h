/*
 * Gives each concrete tag its cloning, assignment, comparison and visiting by casting itself to
 * Sub, whose own copy, move and == do the work.
 */
#pragma once

#include "worlds/nbt/nbt_visitor.h"
#include "worlds/nbt/tag.h"

namespace nbt::detail {

// The per-class operations of every concrete tag, written once over the concrete class Sub.
template <class Sub>
class crtp_tag : public tag {
public:
    using tag::clone;

    tag_type get_type() const noexcept override { return Sub::type; }
    std::unique_ptr<tag> clone() const& override { return nbt::make_unique<Sub>(sub()); }
    std::unique_ptr<tag> move_clone() && override { return nbt::make_unique<Sub>(std::move(sub())); }
    // A tag of another class throws std::bad_cast before anything is assigned.
    tag& assign(tag&& rhs) override { return sub() = dynamic_cast<Sub&&>(rhs); }
    void accept(nbt_visitor& visitor) override { visitor.visit(sub()); }
    void accept(const_nbt_visitor& visitor) const override { visitor.visit(sub()); }
    // The cast is unchecked: the caller must have made sure that rhs is a Sub.
    bool equals(const tag& rhs) const override { return sub() == static_cast<const Sub&>(rhs); }

private:
    Sub& sub() { return static_cast<Sub&>(*this); }
    const Sub& sub() const { return static_cast<const Sub&>(*this); }
};

}  // namespace nbt::detail
