#pragma once

#include <QMatrix4x4>
#include <QVector3D>

#include <memory>
#include <vector>

// A node of a 3D world: a transform relative to its parent, a visibility
// that hides its whole subtree, and the children it owns.
class Node3D {
public:
    Node3D();
    virtual ~Node3D();
    Node3D(const Node3D&) = delete;
    Node3D& operator=(const Node3D&) = delete;

    void set_transform(const QMatrix4x4& m) { _transform = m; }
    const QMatrix4x4& transform() const { return _transform; }
    void set_position(const QVector3D& p);
    QVector3D position() const { return _transform.column(3).toVector3D(); }
    QMatrix4x4 world_transform() const;

    void set_visible(bool on) { _visible = on; }
    bool visible() const { return _visible; }
    // Visible itself and every ancestor too.
    bool visible_in_tree() const;

    // Takes ownership; returns the child for convenience.
    template <class T>
    T* add_child(std::unique_ptr<T> child) {
        T* raw = child.get();
        _adopt(std::move(child));
        return raw;
    }
    template <class T, class... Args>
    T* make_child(Args&&... args) {
        return add_child(std::make_unique<T>(std::forward<Args>(args)...));
    }
    // Hands the child back to the caller (nothing when it is not a child).
    std::unique_ptr<Node3D> remove_child(Node3D* child);
    const std::vector<std::unique_ptr<Node3D>>& children() const { return _children; }
    Node3D* parent() const { return _parent; }

    quint64 id() const { return _id; }

private:
    void _adopt(std::unique_ptr<Node3D> child);

    QMatrix4x4 _transform;
    bool _visible = true;
    Node3D* _parent = nullptr;
    std::vector<std::unique_ptr<Node3D>> _children;
    quint64 _id;
};
