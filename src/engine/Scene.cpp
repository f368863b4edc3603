/*
 * Owns the scene's objects, builds them from templates or copies, runs their callbacks phase by
 * phase and frees them. Destroying only marks: objects stay in memory and in the lists until
 * FreeDestroyed, so a callback may destroy others or itself while a phase is walking a list.
 * Builds hold back Awake until the whole tree and its fields are ready. objects_ has the owning
 * pointers and the other lists raw ones, so those lists are purged before the owners let go.
 * Exceptions from behaviour callbacks are logged and the phase goes on.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <typeinfo>

#include "engine/Behaviour.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/EngineError.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Prefab.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/TypeRegistry.h"

namespace engine {

namespace {

// Frame steps are float seconds; a wait that lands on a frame boundary must not cost a frame
// because of rounding.
constexpr double kWaitTolerance = 1e-5;

}  // namespace

Scene::Scene(Engine& engine) : engine_(engine) {}

Scene::~Scene() {
    DestroyAll();
}

// Catches whatever the callback throws, so one failing behaviour does not keep the rest of a phase
// from running.
template <class F>
void Scene::Invoke(Behaviour&, F&& callback) {
    try {
        callback();
    } catch (...) {
        LogCurrentException();
    }
}

// ---- building scope -------------------------------------------------------------------------

Scene::BuildScope::BuildScope(Scene& owner) : scene(owner), previous(owner.build_) {
    // Scopes form a stack: build_ points at the innermost one and previous leads back to the one
    // around it.
    scene.build_ = this;
}

// Without Finish, as when an exception unwinds a build, the outer scope is restored and nothing
// collected here is woken.
Scene::BuildScope::~BuildScope() {
    if (!finished) {
        scene.build_ = previous;
    }
}

void Scene::BuildScope::Finish() {
    finished = true;
    // Restored before anything wakes. Otherwise a behaviour created by an Awake would be appended
    // to attached while the loop below iterates over it.
    scene.build_ = previous;
    for (Behaviour* behaviour : attached) {
        // An earlier Awake in this loop may have destroyed or switched off a later object. Those
        // on inactive objects stay asleep until OnActivityChanged wakes them.
        if (!behaviour->isDestroyed() && behaviour->gameObject().activeInHierarchy()) {
            scene.Wake(*behaviour);
        }
    }
}

// ---- objects --------------------------------------------------------------------------------

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    return Create(std::move(name), parent, false);
}

GameObject& Scene::CreateUIObject(std::string name, Transform* parent) {
    GameObject& object = Create(std::move(name), parent, true);
    static_cast<RectTransform&>(object.transform()).anchoredPosition(Vector2::zero());
    return object;
}

GameObject& Scene::Create(std::string name, Transform* parent, bool withRectTransform) {
    if (parent != nullptr && &parent->gameObject().scene() != this) {
        throw EngineError("CreateGameObject: the parent is in another scene");
    }
    // The parent's subtree has already been marked, so a child added now would escape the marking
    // and outlive its parent.
    if (parent != nullptr && parent->isDestroyed()) {
        throw EngineError("CreateGameObject: the parent of '" + name + "' has been destroyed");
    }
    auto object =
        std::make_shared<GameObject>(GameObject::Key{}, *this, std::move(name), withRectTransform);
    Register(object);
    if (parent != nullptr) {
        object->transform().SetParent(parent, false);
    }
    return *object;
}

// One counter serves all scenes, so no number is handed out twice. A scene that never asked for
// some type simply has an empty entry in typed_.
std::size_t Scene::NextTypeSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

// Scans all components once for a new type; from then on Track adds to the list and FreeDestroyed
// removes from it. The list sits in its own heap entry, so the returned reference survives growth
// of typed_, though its contents change as components come and go.
const std::vector<Component*>& Scene::StartTyped(std::size_t slot,
                                                 bool (*matches)(const Component&)) const {
    if (slot >= typed_.size()) {
        typed_.resize(slot + 1);
    }
    auto entry = std::make_unique<TypedComponents>();
    entry->matches = matches;
    for (Component* component : components_) {
        if (matches(*component)) {
            entry->members.push_back(component);
        }
    }
    // Room is made first so that the push_back after filling the slot cannot fail. A filled slot
    // missing from typedInUse_ would never hear of later components.
    typedInUse_.reserve(typedInUse_.size() + 1);
    typed_[slot] = std::move(entry);
    typedInUse_.push_back(typed_[slot].get());
    return typed_[slot]->members;
}

void Scene::Track(Component& component) {
    components_.push_back(&component);
    for (TypedComponents* typed : typedInUse_) {
        if (typed->matches(component)) {
            typed->members.push_back(&component);
        }
    }
}

// Gives the object and everything below it one new version number. The counter only rises, so a
// version remembered from before no longer matches. An explicit stack replaces recursion, so deep
// trees do not use up the call stack.
void Scene::Touch(GameObject& object) {
    const std::uint64_t version = ++lastHierarchyVersion_;
    // The scratch list is reused, so this allocates only when a subtree is larger than any
    // before; the version of the object itself is set even then.
    object.hierarchyVersion_ = version;
    if (object.transform_->children_.empty()) {
        return;
    }
    touchWalk_.clear();
    touchWalk_.push_back(&object);
    while (!touchWalk_.empty()) {
        GameObject& next = *touchWalk_.back();
        touchWalk_.pop_back();
        next.hierarchyVersion_ = version;
        for (Transform* child : next.transform_->children_) {
            touchWalk_.push_back(&child->gameObject());
        }
    }
}

void Scene::Register(const std::shared_ptr<GameObject>& object) {
    object->hierarchyVersion_ = ++lastHierarchyVersion_;
    // Objects are appended in creation order. Name and tag searches return the oldest match
    // because of it, and DiscardCreatedSince takes everything from an index onwards as new.
    objects_.push_back(object);
    Track(object->transform());
    roots_.push_back(&object->transform());
}

void Scene::OnAttached(Component& component) {
    engine_.physics().OnAttached(component);
    Track(component);
    Touch(component.gameObject());
    if (!component.isBehaviour()) {
        return;
    }
    auto* behaviour = static_cast<Behaviour*>(&component);
    std::uint8_t lacks = 0;
    // The key is the exact run-time class, so what DropLacking learnt from one instance keeps
    // later instances of that class out of the lists from the start.
    if (const auto known = lacksByType_.find(typeid(*behaviour)); known != lacksByType_.end()) {
        lacks = known->second;
    }
    // Room first, so that running out of memory leaves every list as it was.
    for (std::vector<Behaviour*>* list : {&behaviours_, &pendingStarts_, &updates_, &guis_}) {
        // Doubling by hand keeps the growth steps large: a full list of 16 goes to 32, and an
        // empty one starts at 16. After this loop the push_backs below need no memory.
        if (list->size() == list->capacity()) {
            list->reserve(std::max<std::size_t>(16, list->capacity() * 2));
        }
    }
    behaviour->lacks_ = lacks;
    behaviours_.push_back(behaviour);
    pendingStarts_.push_back(behaviour);
    if ((lacks & Behaviour::kLacksUpdate) == 0) {
        updates_.push_back(behaviour);
    }
    if ((lacks & Behaviour::kLacksGui) == 0) {
        guis_.push_back(behaviour);
    }
    // During a build the behaviour waits for Finish. Outside one it wakes at once, or on
    // activation if its object is inactive now.
    if (build_ != nullptr) {
        build_->attached.push_back(behaviour);
    } else if (component.gameObject().activeInHierarchy()) {
        Wake(*behaviour);
    }
}

void Scene::Wake(Behaviour& behaviour) {
    if (behaviour.awoken_ || behaviour.isDestroyed()) {
        return;
    }
    // Set before the call, so an Awake that switches its own object off and on is not entered
    // again, and one that throws is not repeated.
    behaviour.awoken_ = true;
    Invoke(behaviour, [&behaviour] { behaviour.Awake(); });
}

void Scene::OnActivityChanged(GameObject& root, bool wasActiveInHierarchy) {
    const bool nowActive = root.activeInHierarchy();
    // Switching an object under an inactive parent changes nothing in the hierarchy, so there is
    // nothing to stop or wake.
    if (nowActive == wasActiveInHierarchy) {
        return;
    }
    // Callbacks may change the tree and the components: both lists are taken before acting.
    const auto objects = activityObjects_.Borrow();
    {
        const auto stack = activityObjects_.Borrow();
        root.SelfAndDescendants(true, *objects, *stack);
    }
    for (const GameObject* object : *objects) {
        const auto components = activityComponents_.Borrow();
        object->components(*components);
        for (Component* component : *components) {
            auto* behaviour = dynamic_cast<Behaviour*>(component);
            if (behaviour == nullptr) {
                continue;
            }
            // Deactivation ends the routines for good; activating the object again does not bring
            // them back.
            if (!nowActive) {
                StopRoutines(*behaviour);
            } else if (build_ == nullptr && object->activeInHierarchy()) {
                // The object is tested again because an Awake earlier in the loop may have
                // switched it off, and because a descendant can be inactive on its own account.
                // While a build is open, waking is left to its Finish.
                Wake(*behaviour);
            }
        }
    }
}

bool Scene::IsFindable(const Component& component) {
    if (component.isBehaviour()) {
        return static_cast<const Behaviour&>(component).isActiveAndEnabled();
    }
    return !component.isDestroyed() && component.gameObject().activeInHierarchy();
}

GameObject* Scene::Find(const std::string& name) const {
    for (const std::shared_ptr<GameObject>& object : objects_) {
        // Destroyed objects stay listed until FreeDestroyed, so searches have to skip them. With
        // equal names the one created first is returned.
        if (!object->isDestroyed() && object->activeInHierarchy() && object->name() == name) {
            return object.get();
        }
    }
    return nullptr;
}

GameObject* Scene::FindGameObjectWithTag(const std::string& tag) const {
    for (const std::shared_ptr<GameObject>& object : objects_) {
        if (!object->isDestroyed() && object->activeInHierarchy() && object->CompareTag(tag)) {
            return object.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> result;
    for (const std::shared_ptr<GameObject>& object : objects_) {
        if (!object->isDestroyed() && object->activeInHierarchy() && object->CompareTag(tag)) {
            result.push_back(object.get());
        }
    }
    return result;
}

// Returns a copy, so callers can destroy the objects while walking it even if callbacks change
// roots_.
std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> result;
    for (Transform* root : roots_) {
        if (!root->isDestroyed()) {
            result.push_back(&root->gameObject());
        }
    }
    return result;
}

// ---- destruction ----------------------------------------------------------------------------

void Scene::Destroy(Object& object) {
    // A second call does nothing, which keeps OnDestroy from running twice for the same behaviour.
    if (object.isDestroyed()) {
        return;
    }
    // Everything is marked first and the callbacks run afterwards, so each OnDestroy already sees
    // the whole subtree as destroyed.
    const auto dyingList = dyingLists_.Borrow();
    std::vector<Behaviour*>& dying = *dyingList;
    if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
        MarkSubtreeDestroyed(*gameObject, dying);
    } else if (dynamic_cast<Transform*>(&object) != nullptr) {
        throw EngineError("Destroy: a Transform goes only with its GameObject ('" + object.name() +
                          "')");
    } else if (auto* component = dynamic_cast<Component*>(&object)) {
        MarkComponentDestroyed(*component, dying);
        Touch(component->gameObject());
    } else {
        // Assets: marked only, so handles and look-ups treat them as gone.
        object.MarkDestroyed();
    }
    hasDestroyed_ = true;
    for (Behaviour* behaviour : dying) {
        // OnDestroy pairs with Awake: a behaviour that never woke, such as one on an object that
        // was never active, gets neither.
        if (behaviour->awoken_) {
            Invoke(*behaviour, [behaviour] { behaviour->OnDestroy(); });
        }
    }
}

// Marks parents before children, and that is also the order in which OnDestroy runs. Whatever was
// destroyed earlier is skipped, so no behaviour lands in dying twice.
void Scene::MarkSubtreeDestroyed(GameObject& object, std::vector<Behaviour*>& dying) {
    object.MarkDestroyed();
    object.hierarchyVersion_ = ++lastHierarchyVersion_;
    for (const std::shared_ptr<Component>& component : object.components_) {
        if (!component->isDestroyed()) {
            MarkComponentDestroyed(*component, dying);
        }
    }
    for (Transform* child : object.transform().children_) {
        if (!child->gameObject().isDestroyed()) {
            MarkSubtreeDestroyed(child->gameObject(), dying);
        }
    }
}

void Scene::MarkComponentDestroyed(Component& component, std::vector<Behaviour*>& dying) {
    component.MarkDestroyed();
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
        // Stopped before OnDestroy runs. OnDestroy cannot start new ones, because StartRoutine
        // refuses an owner that is already marked.
        StopRoutines(*behaviour);
        dying.push_back(behaviour);
    }
}

void Scene::FreeDestroyed() {
    // Comes before any object is freed, since a routine's locals may still use its owner when the
    // frame is destroyed.
    DiscardFinishedRoutines();
    if (!hasDestroyed_) {
        return;
    }
    // The only step that can fail (out of memory) comes first, while nothing has changed:
    // the scene then stays as it was and the next frame tries again.
    std::size_t deadCount = 0;
    for (const std::shared_ptr<GameObject>& object : objects_) {
        deadCount += object->isDestroyed() ? 1 : 0;
    }
    const auto freedList = freedLists_.Borrow();
    std::vector<std::shared_ptr<GameObject>>& freed = *freedList;
    freed.reserve(deadCount);

    // From here on nothing allocates or throws.
    hasDestroyed_ = false;
    // Physics drops its entries while the objects still exist and their marks can be read.
    engine_.physics().ForgetDestroyed();
    auto dead = [](const auto* object) { return object->isDestroyed(); };
    std::erase_if(components_, dead);
    std::erase_if(behaviours_, dead);
    std::erase_if(pendingStarts_, dead);
    std::erase_if(updates_, dead);
    std::erase_if(guis_, dead);
    std::erase_if(roots_, dead);
    for (TypedComponents* typed : typedInUse_) {
        std::erase_if(typed->members, dead);
    }
    // Closes the gaps while keeping the order. With A, a dead B and C, B moves to freed, C moves
    // from index 2 to 1, and kept ends at 2.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        std::shared_ptr<GameObject>& object = objects_[i];
        if (object->isDestroyed()) {
            freed.push_back(std::move(object));
            continue;
        }
        // A surviving object can still have lost children or single components, so its own lists
        // need purging as well.
        std::erase_if(object->transform().children_, dead);
        std::erase_if(object->components_,
                      [](const std::shared_ptr<Component>& c) { return c->isDestroyed(); });
        if (kept != i) {
            objects_[kept] = std::move(object);
        }
        ++kept;
    }
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(kept), objects_.end());
    // Destructors run last, when every list is consistent again.
    freed.clear();
}

void Scene::DestroyAll() {
    // OnDestroy may create objects; give those a few rounds before freeing regardless.
    for (int round = 0; round < 8; ++round) {
        const std::vector<GameObject*> roots = rootObjects();
        if (roots.empty()) {
            break;
        }
        for (GameObject* root : roots) {
            Destroy(*root);
        }
    }
    // Ends whatever is left, including routines started by objects created in the last round, so
    // no frame stays behind that refers to a freed owner.
    for (const std::unique_ptr<RunningRoutine>& routine : routines_) {
        routine->finished = true;
    }
    DiscardFinishedRoutines();
    // Forces the full pass below even if nothing was destroyed since the last one.
    hasDestroyed_ = true;
    FreeDestroyed();
    // Objects that outlasted the rounds are still in these lists. The raw pointers go first, so
    // that when objects_ is cleared at the end no list names a freed object.
    roots_.clear();
    components_.clear();
    behaviours_.clear();
    pendingStarts_.clear();
    updates_.clear();
    guis_.clear();
    for (TypedComponents* typed : typedInUse_) {
        typed->members.clear();
    }
    engine_.physics().ForgetAll();
    objects_.clear();
}

// ---- templates and copies -------------------------------------------------------------------

void Scene::DiscardCreatedSince(std::size_t first) {
    // The pointers are gathered first because Destroy can run callbacks that append to objects_
    // while it would be walked.
    std::vector<GameObject*> created;
    for (std::size_t i = first; i < objects_.size(); ++i) {
        created.push_back(objects_[i].get());
    }
    for (GameObject* object : created) {
        Destroy(*object);
    }
}

// Creates a node, its components and then its children, depth first. Fields are not read here but
// queued in work, because a field may name by id an object that is built later.
GameObject& Scene::BuildNode(const TemplateObject& node, Transform* parent,
                             std::unordered_map<std::int64_t, Object*>& ids,
                             std::vector<std::pair<Component*, const TemplateComponent*>>& work) {
    GameObject& object = Create(node.name, parent, node.rect.has_value());
    object.tag_ = node.tag;
    object.layer_ = node.layer;
    Transform& transform = object.transform();
    transform.localPosition_ = node.position;
    transform.localRotation_ = node.rotation;
    transform.localScale_ = node.scale;
    if (node.rect) {
        // The parent's rectangle is final here: parents are built before their children.
        auto& rect = static_cast<RectTransform&>(transform);
        rect.anchorMin_ = node.rect->anchorMin;
        rect.anchorMax_ = node.rect->anchorMax;
        rect.pivot_ = node.rect->pivot;
        rect.sizeDelta_ = node.rect->sizeDelta;
        rect.anchoredPosition(node.rect->anchoredPosition);
    }
    // An id of 0 means the template gave none, so it is not entered in the table.
    if (node.id != 0) {
        ids[node.id] = &object;
    }
    if (node.transformId != 0) {
        ids[node.transformId] = &transform;
    }
    for (const TemplateComponent& entry : node.components) {
        const TypeInfo* type = engine_.types().Find(entry.type);
        if (type == nullptr || !type->isComponent() || !type->canCreate()) {
            throw AssetError("unknown component type '" + entry.type + "'");
        }
        auto component = std::dynamic_pointer_cast<Component>(type->Create());
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) {
            // Set before attaching, so the behaviour is never seen in the scene with the wrong
            // enabled state.
            behaviour->enabled(entry.enabled);
        }
        Component& attached = object.Attach(std::move(component));
        if (entry.id != 0) {
            ids[entry.id] = &attached;
        }
        work.emplace_back(&attached, &entry);
    }
    for (const TemplateObject& child : node.children) {
        BuildNode(child, &transform, ids, work);
    }
    // Set last and directly: nothing wakes before the whole template exists anyway.
    object.activeSelf_ = node.active;
    object.UpdateActiveInHierarchy();
    return object;
}

// Works in passes: create all nodes, place the first root, read all fields, and only then wake. A
// failure in any pass before waking destroys everything created since the start and passes the
// exception on.
std::vector<GameObject*> Scene::Build(const Prefab& prefab,
                                      const std::vector<const TemplateObject*>& roots,
                                      Transform* parent, const Pose* pose) {
    BuildScope scope(*this);
    const std::size_t first = objects_.size();
    std::vector<GameObject*> built;
    try {
        std::unordered_map<std::int64_t, Object*> ids;
        std::vector<std::pair<Component*, const TemplateComponent*>> work;
        for (const TemplateObject* root : roots) {
            built.push_back(&BuildNode(*root, parent, ids, work));
        }
        if (pose != nullptr) {
            // Only the first root is moved. The one caller that passes a pose has checked that
            // there is exactly one root.
            built.front()->transform().SetPositionAndRotation(pose->position, pose->rotation);
        }
        FieldReader reader(
            engine_.types(), prefab.path(),
            [&ids](std::int64_t id) -> Object* {
                const auto found = ids.find(id);
                // An id that the template does not define resolves to null.
                return found == ids.end() ? nullptr : found->second;
            },
            [this](const std::string& path) { return engine_.assets().Load(path); });
        for (const auto& [component, entry] : work) {
            const TypeInfo& type = *engine_.types().Find(entry->type);
            engine_.types().ReadFields(*component, type, entry->fields, reader);
        }
    } catch (...) {
        // Behaviours still held by the open scope have not woken, so they are discarded without an
        // OnDestroy call. Their memory goes with the next FreeDestroyed.
        DiscardCreatedSince(first);
        throw;
    }
    // Outside the try block: from here the objects are complete, and an Awake that throws is
    // logged without undoing the build.
    scope.Finish();
    return built;
}

GameObject& Scene::Instantiate(const Prefab& prefab, Transform* parent) {
    if (prefab.roots().size() != 1) {
        throw AssetError(prefab.path() + ": a prefab has exactly one root object, this one has " +
                         std::to_string(prefab.roots().size()));
    }
    return *Build(prefab, {&prefab.roots().front()}, parent, nullptr).front();
}

GameObject& Scene::Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    if (prefab.roots().size() != 1) {
        throw AssetError(prefab.path() + ": a prefab has exactly one root object, this one has " +
                         std::to_string(prefab.roots().size()));
    }
    const Pose pose{position, rotation};
    return *Build(prefab, {&prefab.roots().front()}, parent, &pose).front();
}

void Scene::Load(const Prefab& sceneTemplate, LoadMode mode) {
    if (mode == LoadMode::Single) {
        // The old objects get their OnDestroy before any new one wakes, but they stay in memory
        // beside the new ones until FreeDestroyed.
        for (GameObject* root : rootObjects()) {
            Destroy(*root);
        }
    }
    std::vector<const TemplateObject*> roots;
    for (const TemplateObject& root : sceneTemplate.roots()) {
        roots.push_back(&root);
    }
    Build(sceneTemplate, roots, nullptr, nullptr);
}

// The counterpart of BuildNode for live objects. remap pairs every copied object, transform and
// component with its copy, and it is complete before Copy transfers any field, so a field may
// refer to a node that is copied later.
GameObject& Scene::CopyNode(const GameObject& original, Transform* parent, RemapTable& remap,
                            std::vector<std::pair<const Component*, Component*>>& work) {
    const auto* fromRect = dynamic_cast<const RectTransform*>(&original.transform());
    GameObject& copy = Create(original.name(), parent, fromRect != nullptr);
    copy.tag_ = original.tag_;
    copy.layer_ = original.layer_;
    const Transform& from = original.transform();
    Transform& to = copy.transform();
    to.localPosition_ = from.localPosition_;
    to.localRotation_ = from.localRotation_;
    to.localScale_ = from.localScale_;
    if (fromRect != nullptr) {
        // The copy keeps its place relative to its own parent's rectangle.
        auto& toRect = static_cast<RectTransform&>(to);
        toRect.anchorMin_ = fromRect->anchorMin_;
        toRect.anchorMax_ = fromRect->anchorMax_;
        toRect.pivot_ = fromRect->pivot_;
        toRect.sizeDelta_ = fromRect->sizeDelta_;
        toRect.anchoredPosition(fromRect->anchoredPosition());
    }
    remap[&original] = &copy;
    remap[&from] = &to;
    for (Component* component : original.components()) {
        // The copy already has its transform from Create, and the values were set above.
        if (component == &from) {
            continue;
        }
        const TypeInfo* type = engine_.types().TypeOf(*component);
        // Fails the whole copy rather than leaving a component out unnoticed.
        if (type == nullptr || !type->canCreate()) {
            throw EngineError("Instantiate: cannot copy a component of unregistered type " +
                              std::string(typeid(*component).name()) + " on '" + original.name() +
                              "'");
        }
        auto made = std::dynamic_pointer_cast<Component>(type->Create());
        if (auto* behaviour = dynamic_cast<Behaviour*>(made.get())) {
            behaviour->enabled(dynamic_cast<const Behaviour&>(*component).enabled());
        }
        Component& attached = copy.Attach(std::move(made));
        remap[component] = &attached;
        work.emplace_back(component, &attached);
    }
    for (const Transform* child : from.children_) {
        // Children destroyed this frame are still in the list and must not come back as copies.
        if (!child->isDestroyed()) {
            CopyNode(child->gameObject(), &to, remap, work);
        }
    }
    copy.activeSelf_ = original.activeSelf_;
    copy.UpdateActiveInHierarchy();
    return copy;
}

GameObject& Scene::Copy(const GameObject& original, Transform* parent, const Pose* pose,
                        RemapTable& remap) {
    if (original.isDestroyed()) {
        throw EngineError("Instantiate: '" + original.name() + "' has been destroyed");
    }
    BuildScope scope(*this);
    const std::size_t first = objects_.size();
    GameObject* root = nullptr;
    try {
        std::vector<std::pair<const Component*, Component*>> work;
        root = &CopyNode(original, parent, remap, work);
        // The copied local values were relative to the original's parent. Without a parent the
        // world values take their place: an original at local x 1 under an unscaled parent at x 10
        // is copied to x 11, and a scale of 0.5 under a parent scaled by 2 becomes 1.
        if (parent == nullptr) {
            const Transform& from = original.transform();
            root->transform().SetPositionAndRotation(from.position(), from.rotation());
            root->transform().localScale(from.lossyScale());
        }
        // Replaces position and rotation only; the scale worked out above stays.
        if (pose != nullptr) {
            root->transform().SetPositionAndRotation(pose->position, pose->rotation);
        }
        for (const auto& [from, to] : work) {
            engine_.types().CopyFields(*from, *to, *engine_.types().TypeOf(*from), remap);
        }
    } catch (...) {
        DiscardCreatedSince(first);
        throw;
    }
    scope.Finish();
    return *root;
}

GameObject& Scene::Instantiate(const GameObject& original, Transform* parent) {
    RemapTable remap;
    return Copy(original, parent, nullptr, remap);
}

GameObject& Scene::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    RemapTable remap;
    const Pose pose{position, rotation};
    return Copy(original, parent, &pose, remap);
}

Component& Scene::InstantiateComponent(const Component& original, Transform* parent,
                                       const Pose* pose) {
    // Copies the whole object that carries the component, then finds the component's counterpart
    // through the table that Copy filled.
    RemapTable remap;
    Copy(original.gameObject(), parent, pose, remap);
    return *dynamic_cast<Component*>(remap.at(&original));
}

// ---- routines -------------------------------------------------------------------------------

RoutineHandle Scene::StartRoutine(Behaviour& owner, Routine routine) {
    if (!routine) {
        throw EngineError("StartCoroutine: the routine is empty (already started?)");
    }
    // A destroyed or inactive owner is logged rather than thrown, and the caller gets an empty
    // handle. The routine still owns its frame at this point and destroys it on return without
    // having run any of it.
    if (owner.isDestroyed()) {
        Debug::LogError("StartCoroutine: '" + owner.name() + "' has been destroyed");
        return {};
    }
    if (!owner.gameObject().activeInHierarchy()) {
        Debug::LogError("StartCoroutine: '" + owner.name() + "' is inactive");
        return {};
    }
    // Records of finished routines are kept for reuse; only the coroutine frame is new.
    std::unique_ptr<RunningRoutine> entry;
    if (spareRoutines_.empty()) {
        entry = std::make_unique<RunningRoutine>();
    } else {
        entry = std::move(spareRoutines_.back());
        spareRoutines_.pop_back();
        *entry = RunningRoutine{};
    }
    // Counted up before use, so the first id is 1 and 0 stays free for the empty handle.
    entry->id = ++lastRoutineId_;
    entry->owner = &owner;
    entry->handle = routine.Release();
    // Refers to the heap record, not to its slot in routines_: the routine may start others as it
    // runs, and the vector may then move.
    RunningRoutine& started = *entry;
    routines_.push_back(std::move(entry));
    // The routine runs up to its first wait right here, before StartRoutine returns.
    Resume(started);
    return RoutineHandle(started.id);
}

void Scene::StopRoutine(Behaviour& owner, RoutineHandle handle) {
    for (const std::unique_ptr<RunningRoutine>& routine : routines_) {
        // Only marks the record, so a routine can stop itself while running; its frame is
        // destroyed later. The owner must match too, so one behaviour cannot stop another's
        // routine by its handle.
        if (routine->id == handle.id() && routine->owner == &owner) {
            routine->finished = true;
        }
    }
}

void Scene::StopRoutines(const Behaviour& owner) {
    for (const std::unique_ptr<RunningRoutine>& routine : routines_) {
        if (routine->owner == &owner) {
            routine->finished = true;
        }
    }
}

void Scene::Resume(RunningRoutine& routine) {
    // While this is set, RunRoutines does not enter the routine again and DiscardFinishedRoutines
    // does not destroy the frame being executed, even if the routine starts others or stops
    // itself.
    routine.running = true;
    routine.handle.resume();
    routine.running = false;
    Routine::promise_type& promise = routine.handle.promise();
    if (promise.error) {
        routine.finished = true;
        // The exception was stored by the promise, so it is rethrown here to become the current
        // one that LogCurrentException reports. The routine ends with it.
        const std::exception_ptr error = std::exchange(promise.error, nullptr);
        try {
            std::rethrow_exception(error);
        } catch (...) {
            LogCurrentException();
        }
    } else if (routine.handle.done()) {
        routine.finished = true;
    }
}

void Scene::RunRoutines() {
    const int frame = Time::frameCount();
    const double now = Time::timeAsDouble();
    // Routines started during this phase wait for a later frame anyway.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RunningRoutine& routine = *routines_[i];
        if (routine.finished || routine.running) {
            continue;
        }
        const Routine::promise_type& promise = routine.handle.promise();
        // A routine whose waitFrame is 10 resumes in frame 11 at the earliest, even when it waits
        // for zero seconds.
        if (frame <= promise.waitFrame) {
            continue;
        }
        // With resumeAt at 0.5 and the clock at 0.499995, adding the tolerance gives 0.500005 and
        // the routine resumes now instead of a frame late.
        if (promise.waitKind == Routine::WaitKind::Seconds &&
            now + kWaitTolerance < promise.resumeAt) {
            continue;
        }
        Resume(routine);
    }
    DiscardFinishedRoutines();
}

void Scene::DiscardFinishedRoutines() {
    const auto isOver = [](const std::unique_ptr<RunningRoutine>& routine) {
        return routine->finished && !routine->running;
    };
    // Most of the work below is skipped when nothing has finished, and the count also tells how
    // much room to reserve.
    const auto count = std::count_if(routines_.begin(), routines_.end(), isOver);
    if (count == 0) {
        return;
    }
    // Reserved first: running out of memory here leaves the list whole.
    const auto framesList = finishedFrames_.Borrow();
    std::vector<Routine::Handle>& frames = *framesList;
    frames.reserve(static_cast<std::size_t>(count));
    spareRoutines_.reserve(spareRoutines_.size() + static_cast<std::size_t>(count));
    std::size_t kept = 0;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        std::unique_ptr<RunningRoutine>& routine = routines_[i];
        if (isOver(routine)) {
            // The handle is copied out because the record becomes a spare: a destructor run below
            // may start a routine that takes the record and overwrites it.
            frames.push_back(routine->handle);
            spareRoutines_.push_back(std::move(routine));
        } else {
            if (kept != i) {
                routines_[kept] = std::move(routine);
            }
            ++kept;
        }
    }
    routines_.erase(routines_.begin() + static_cast<std::ptrdiff_t>(kept), routines_.end());
    // Destroying a frame runs the destructors of its locals, which may call back into the
    // scene; the list is consistent by then.
    for (Routine::Handle frame : frames) {
        frame.destroy();
    }
}

// ---- frame phases ---------------------------------------------------------------------------

void Scene::DeliverFocus(bool hasFocus) {
    // Walks by index with the size read each time, since a callback may add behaviours and move
    // the list. Those added and woken meanwhile are told as well.
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour& behaviour = *behaviours_[i];
        // Being awake is enough here, so a behaviour can hear of focus before its Start has run.
        if (behaviour.awoken_ && behaviour.isActiveAndEnabled()) {
            Invoke(behaviour, [&behaviour, hasFocus] { behaviour.OnApplicationFocus(hasFocus); });
        }
    }
}

void Scene::DeliverPause(bool paused) {
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour& behaviour = *behaviours_[i];
        if (behaviour.awoken_ && behaviour.isActiveAndEnabled()) {
            Invoke(behaviour, [&behaviour, paused] { behaviour.OnApplicationPause(paused); });
        }
    }
}

void Scene::RunPendingStarts() {
    // By index: a Start may add behaviours, which start in this same phase.
    bool anyStarted = false;
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Behaviour& behaviour = *pendingStarts_[i];
        // Behaviours that are disabled or on inactive objects stay in the list and are looked at
        // again in the next run, so Start comes late rather than not at all.
        if (!behaviour.started_ && behaviour.awoken_ && behaviour.isActiveAndEnabled()) {
            behaviour.started_ = true;
            anyStarted = true;
            Invoke(behaviour, [&behaviour] { behaviour.Start(); });
        }
    }
    if (anyStarted) {
        // Removed after the loop, as erasing inside it would shift the indices. A behaviour whose
        // Start threw counts as started and leaves too.
        std::erase_if(pendingStarts_, [](const Behaviour* b) { return b->started_; });
        ReleaseSpareRoom(pendingStarts_);
    }
}

// A capacity of 1024 with 200 entries left is given back, since 200 is below 256. Capacities up to
// 256 are left alone, so small lists do not keep shrinking and growing.
void Scene::ReleaseSpareRoom(std::vector<Behaviour*>& list) {
    // A level's build fills the lists at once, and most of it leaves them again in its first
    // frame: the room is given back rather than kept for the rest of the level.
    if (list.capacity() > 256 && list.size() < list.capacity() / 4) {
        list.shrink_to_fit();
    }
}

void Scene::DropLacking(std::vector<Behaviour*>& list, std::uint8_t bit) {
    for (const Behaviour* behaviour : list) {
        if ((behaviour->lacks_ & bit) != 0) {
            try {
                // A class seen for the first time starts at 0 here, and the bit is added to those
                // already known, so lacking one callback does not hide another.
                lacksByType_[typeid(*behaviour)] |= bit;
            } catch (const std::bad_alloc&) {
                // Only a shortcut: the next one of this class is listed and dropped again.
            }
        }
    }
    std::erase_if(list, [bit](const Behaviour* b) { return (b->lacks_ & bit) != 0; });
    ReleaseSpareRoom(list);
}

void Scene::RunGui() {
    // As the updates: behaviours added by a GUI callback wait for their Start.
    const std::size_t count = guis_.size();
    bool lacking = false;
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour& behaviour = *guis_[i];
        if (behaviour.started_ && behaviour.isActiveAndEnabled()) {
            Invoke(behaviour, [&behaviour] { behaviour.OnGUI(); });
            // Read after the call, because a behaviour whose class was already known to lack the
            // callback would not have been listed at all.
            lacking = lacking || (behaviour.lacks_ & Behaviour::kLacksGui) != 0;
        }
    }
    if (lacking) {
        DropLacking(guis_, Behaviour::kLacksGui);
    }
}

void Scene::RunUpdates() {
    // Behaviours added during Updates are not started yet and wait for the next frame.
    const std::size_t count = updates_.size();
    bool lacking = false;
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour& behaviour = *updates_[i];
        // Tested at each one's turn, so a behaviour disabled or destroyed by an earlier Update in
        // this loop is skipped in the same frame.
        if (behaviour.started_ && behaviour.isActiveAndEnabled()) {
            Invoke(behaviour, [&behaviour] { behaviour.Update(); });
            lacking = lacking || (behaviour.lacks_ & Behaviour::kLacksUpdate) != 0;
        }
    }
    // Dropped only after the loop, so the indices and the count taken above stay valid while it
    // runs.
    if (lacking) {
        DropLacking(updates_, Behaviour::kLacksUpdate);
    }
}

}  // namespace engine
