/*
 * Two parallel visitor bases, one for mutable and one for const tags, take one overload per
 * concrete tag class. The defaults do nothing, so a visitor passes over the kinds it does not
 * override, and nothing here descends into the children of a list or compound.
 */
#pragma once

#include "worlds/nbt/tag_fwd.h"

namespace nbt {

// Visits mutable tags; override only what is needed.
class nbt_visitor {
public:
    virtual ~nbt_visitor() noexcept = default;

    // Overriding one overload hides the others for calls made on the derived type itself; calls
    // through a base reference still find them.
    virtual void visit(tag_byte&) {}
    virtual void visit(tag_short&) {}
    virtual void visit(tag_int&) {}
    virtual void visit(tag_long&) {}
    virtual void visit(tag_float&) {}
    virtual void visit(tag_double&) {}
    virtual void visit(tag_byte_array&) {}
    virtual void visit(tag_string&) {}
    virtual void visit(tag_list&) {}
    virtual void visit(tag_compound&) {}
    virtual void visit(tag_int_array&) {}
    virtual void visit(tag_long_array&) {}
};

// Visits tags read-only; override only what is needed.
class const_nbt_visitor {
public:
    virtual ~const_nbt_visitor() noexcept = default;

    virtual void visit(const tag_byte&) {}
    virtual void visit(const tag_short&) {}
    virtual void visit(const tag_int&) {}
    virtual void visit(const tag_long&) {}
    virtual void visit(const tag_float&) {}
    virtual void visit(const tag_double&) {}
    virtual void visit(const tag_byte_array&) {}
    virtual void visit(const tag_string&) {}
    virtual void visit(const tag_list&) {}
    virtual void visit(const tag_compound&) {}
    virtual void visit(const tag_int_array&) {}
    virtual void visit(const tag_long_array&) {}
};

}  // namespace nbt
