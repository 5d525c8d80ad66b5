/*
 * Keeps the ownership and parent links of the node tree in step, and answers from those links
 * where a node stands and whether it shows.
 */
#include "engine/gl/node3d.h"

#include "engine/gl/gl_context.h"

#include <algorithm>

Node3D::Node3D() : _id(GlContext::next_resource_id()) {}

Node3D::~Node3D() { GlContext::forget(_id); }

// Replaces the translation column alone, so rotation and scale stay.
void Node3D::set_position(const QVector3D& p) { _transform.setColumn(3, QVector4D(p, 1.0f)); }

QMatrix4x4 Node3D::world_transform() const {
    return _parent ? _parent->world_transform() * _transform : _transform;
}

bool Node3D::visible_in_tree() const {
    for (const Node3D* n = this; n; n = n->_parent)
        if (!n->_visible) return false;
    return true;
}

void Node3D::_adopt(std::unique_ptr<Node3D> child) {
    if (!child) return;
    child->_parent = this;
    _children.push_back(std::move(child));
}

std::unique_ptr<Node3D> Node3D::remove_child(Node3D* child) {
    auto it = std::find_if(_children.begin(), _children.end(), [&](const auto& c) { return c.get() == child; });
    if (it == _children.end()) return nullptr;
    // Moved out before the erase, which would otherwise destroy the child; the parent link is then
    // cleared so world_transform stops following it.
    std::unique_ptr<Node3D> out = std::move(*it);
    _children.erase(it);
    out->_parent = nullptr;
    return out;
}
