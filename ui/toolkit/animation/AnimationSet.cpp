/*
 * Runs a group of child animations as one, where a child may depend on predecessors and start with
 * them or after them. StartNow orders the nodes to reject cycles, hangs one dependency listener
 * per edge on the predecessors and the set listener on every child, then starts the children
 * without edges. The others start through OnEdgeSatisfied once their pending count reaches zero.
 * OnChildEnd marks nodes as ended, and the set sends End once every node has. A positive set delay
 * is served by an internal animation that runs over the delay and calls StartNow when it ends.
 */
#include "ui/toolkit/animation/AnimationSet.h"

#include <algorithm>

#include "core/log/Log.h"

// ---- listeners

void CAnimationSet::CAnimationSetListener::OnAnimationEnd(CAnimation* child) { m_set.OnChildEnd(child); }

void CAnimationSet::CAnimationDependencyListener::Release() {
    // The listener is marked done before it detaches, so a repeated Start or End from the
    // predecessor is ignored; detaching during Notify works because Notify walks a copy.
    m_bDone = true;
    m_pPredecessor->RemoveListener(this);
}

void CAnimationSet::CAnimationDependencyListener::OnAnimationStart(CAnimation*) {
    // Each listener reacts only to its own edge kind, and at most once.
    if (m_bDone || m_nKind != kStartWithPredecessor) return;
    Release();
    m_set.OnEdgeSatisfied(m_nNode);
}

void CAnimationSet::CAnimationDependencyListener::OnAnimationEnd(CAnimation*) {
    if (m_bDone || m_nKind != kStartAfterPredecessor) return;
    Release();
    m_set.OnEdgeSatisfied(m_nNode);
}

CAnimationSet::CDelayedAnimation::CDelayedAnimation(CAnimationSet& set, UI_ANIMATION_SECONDS delay) : m_set(set) {
    // A linear run from 0 to 1 over the delay is used only for its end event. It listens to itself
    // to learn when that comes.
    SetValue(CLinerConfiguration(0, 0, 1.0, delay));
    AddListener(this);
}

void CAnimationSet::CDelayedAnimation::OnAnimationEnd(CAnimation*) {
    // The set may end (and be deleted, with this object) inside StartNow: nothing of this is used after.
    const HRESULT hr = m_set.StartNow();
    if (FAILED(hr))
        LogMessage(L"delayed start failed", L"CAnimationSet::CDelayedAnimation", false, static_cast<uint32_t>(hr));
}

// ---- the set

CAnimationSet::~CAnimationSet() {
    // The children belong to the concrete set and are gone by now: the listeners are simply dropped.
    m_pDelayedAnimation.reset();
    m_vtDependencyListeners.clear();
}

// Linear search; the index is the insertion position, and -1 means the animation is not a child.
int CAnimationSet::FindNode(const CAnimation* animation) const {
    for (size_t i = 0; i < m_vtNodes.size(); ++i) {
        if (m_vtNodes[i].animation == animation) return static_cast<int>(i);
    }
    return -1;
}

HRESULT CAnimationSet::AddAnimation(CAnimation* child) {
    // Null, the set itself and children already added are all rejected.
    if (!child || child == this || FindNode(child) >= 0) return E_INVALIDARG;
    m_vtNodes.push_back(Node{child, {}, 0, false});
    return S_OK;
}

HRESULT CAnimationSet::AddDependency(CAnimation* child, CAnimation* predecessor, int kind) {
    const int node = FindNode(child);
    const int before = FindNode(predecessor);
    if (node < 0 || before < 0 || (kind != kStartWithPredecessor && kind != kStartAfterPredecessor)) {
        return E_INVALIDARG;
    }
    // The edge is stored on the child and points at the predecessor's index. Duplicate edges are
    // kept, and each counts toward pending.
    m_vtNodes[static_cast<size_t>(node)].edges.push_back(Edge{static_cast<size_t>(before), kind});
    // Until a dependency is added, OrderNodes skips the sort.
    m_bHasDependencies = true;
    return S_OK;
}

HRESULT CAnimationSet::AddStaggered(const std::vector<CAnimation*>& children, UI_ANIMATION_SECONDS step) {
    for (CAnimation* child : children) {
        if (!child) return E_INVALIDARG;
        // AddAnimation's result is not checked here.
        if (FindNode(child) < 0) AddAnimation(child);
    }
    for (size_t i = 1; i < children.size(); ++i) {
        // Child i gets a delay of i × step, replacing any delay it had; the first child keeps its
        // own. For example, a step of 0.1 gives 0.1 and 0.2 to the second and third.
        children[i]->m_dDelay = static_cast<double>(i) * step;
        HRESULT hr = AddDependency(children[i], children[i - 1], kStartWithPredecessor);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

bool CAnimationSet::IsRunning(const CAnimation* child) const {
    return std::find(m_vtRunning.begin(), m_vtRunning.end(), child) != m_vtRunning.end();
}

HRESULT CAnimationSet::Initialize() {
    // Children are initialized in insertion order; at the first failure, those before it stay
    // initialized.
    for (Node& node : m_vtNodes) {
        HRESULT hr = node.animation->Initialize();
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CAnimationSet::Start() {
    // With a positive delay, a new delay animation replaces any earlier one on each Start, and
    // StartNow runs when it ends.
    if (m_dDelay <= 0) return StartNow();
    m_pDelayedAnimation = std::make_unique<CDelayedAnimation>(*this, m_dDelay);
    HRESULT hr = m_pDelayedAnimation->Initialize();
    if (FAILED(hr)) return hr;
    return m_pDelayedAnimation->Start();
}

// Topological order: a node after all its predecessors; among nodes that are free, the one added first.
bool CAnimationSet::OrderNodes(std::vector<size_t>& order) const {
    order.clear();
    if (!m_bHasDependencies) {
        for (size_t i = 0; i < m_vtNodes.size(); ++i) order.push_back(i);
        return true;
    }
    // Example: nodes A, B and C, where B has an edge to C. waiting is [0, 1, 0]. A is placed
    // first, then C, which brings B to 0, so the order is A, C, B.
    std::vector<size_t> waiting(m_vtNodes.size());
    for (size_t i = 0; i < m_vtNodes.size(); ++i) waiting[i] = m_vtNodes[i].edges.size();
    std::vector<bool> placed(m_vtNodes.size(), false);
    while (order.size() < m_vtNodes.size()) {
        size_t next = m_vtNodes.size();
        for (size_t i = 0; i < m_vtNodes.size(); ++i) {
            if (!placed[i] && waiting[i] == 0) {
                next = i;
                break;
            }
        }
        if (next == m_vtNodes.size()) return false;  // every node left waits on another: a cycle
        placed[next] = true;
        order.push_back(next);
        for (size_t i = 0; i < m_vtNodes.size(); ++i) {
            for (const Edge& edge : m_vtNodes[i].edges) {
                // Every edge to the placed node is decremented, which matches how duplicate edges
                // were counted in waiting.
                if (edge.predecessor == next) --waiting[i];
            }
        }
    }
    return true;
}

void CAnimationSet::DetachRunListeners() {
    // The listeners from a previous run are removed so that a restart does not deliver events
    // twice; the dependency listeners are destroyed only after detaching.
    for (Node& node : m_vtNodes) node.animation->RemoveListener(&m_setListener);
    for (auto& listener : m_vtDependencyListeners) listener->Predecessor()->RemoveListener(listener.get());
    m_vtDependencyListeners.clear();
}

HRESULT CAnimationSet::StartNow() {
    std::vector<size_t> order;
    // A cycle is rejected before any listener is touched, so the previous run's wiring stays as it
    // was.
    if (!OrderNodes(order)) {
        LogMessage(L"dependency cycle", L"CAnimationSet::Start", false, static_cast<uint32_t>(E_FAIL));
        return E_FAIL;
    }
    DetachRunListeners();
    m_vtRunning.clear();
    std::vector<CAnimation*> roots;
    for (size_t index : order) {
        Node& node = m_vtNodes[index];
        node.ended = false;
        // The per-run state is reset: pending starts at the edge count, and ended is false.
        node.pending = node.edges.size();
        if (node.edges.empty()) roots.push_back(node.animation);
        for (const Edge& edge : node.edges) {
            CAnimation* predecessor = m_vtNodes[edge.predecessor].animation;
            m_vtDependencyListeners.push_back(
                std::make_unique<CAnimationDependencyListener>(*this, index, predecessor, edge.kind));
            predecessor->AddListener(m_vtDependencyListeners.back().get());
        }
        // The set listener goes on every child, roots included, so every end is counted.
        node.animation->AddListener(&m_setListener);
    }

    // Children that end at once (empty sets) are counted, but the set ends only after its start notification.
    m_bStarting = true;
    for (CAnimation* root : roots) {
        // The child is listed before Start, so an end during Start can remove it. On failure,
        // roots started earlier keep running and the listeners stay attached.
        m_vtRunning.push_back(root);
        HRESULT hr = root->Start();
        if (FAILED(hr)) {
            m_bStarting = false;
            m_vtRunning.erase(std::remove(m_vtRunning.begin(), m_vtRunning.end(), root), m_vtRunning.end());
            return hr;
        }
    }
    m_bStarting = false;
    const std::weak_ptr<void> alive = LifeToken();
    Notify(Notification::Start);
    // A Start listener may have deleted the set, in which case no member may be touched.
    if (alive.expired()) return S_OK;
    // A set without children ends right after its start instead of never.
    EndIfAllEnded();
    return S_OK;
}

void CAnimationSet::OnEdgeSatisfied(size_t index) {
    Node& node = m_vtNodes[index];
    // Pending 0 ignores calls after the child has already been started; otherwise the start
    // happens only when the count reaches 0. For example, with 2 edges the first call leaves 1 and
    // returns, and the second starts the child.
    if (node.pending == 0 || --node.pending > 0) return;
    m_vtRunning.push_back(node.animation);
    const HRESULT hr = node.animation->Start();
    if (FAILED(hr)) {
        LogMessage(L"child start failed", L"CAnimationSet::CAnimationDependencyListener", false,
                   static_cast<uint32_t>(hr));
        m_vtRunning.erase(std::remove(m_vtRunning.begin(), m_vtRunning.end(), node.animation), m_vtRunning.end());
    }
}

void CAnimationSet::OnChildEnd(CAnimation* child) {
    // The set listener is detached so that the same child cannot be counted as ending twice in one
    // run.
    child->RemoveListener(&m_setListener);
    const int index = FindNode(child);
    if (index < 0) return;
    m_vtNodes[static_cast<size_t>(index)].ended = true;
    m_vtRunning.erase(std::remove(m_vtRunning.begin(), m_vtRunning.end(), child), m_vtRunning.end());
    EndIfAllEnded();
}

void CAnimationSet::EndIfAllEnded() {
    // End is held back while the roots are starting; StartNow calls this again after its Start
    // notification.
    if (m_bStarting) return;
    // all_of is true for an empty node list, which is how a set without children ends immediately.
    if (std::all_of(m_vtNodes.begin(), m_vtNodes.end(), [](const Node& node) { return node.ended; })) {
        Notify(Notification::End);  // may delete the set
    }
}

HRESULT CAnimationSet::Pause() {
    if (m_bPaused) return S_FALSE;
    m_bPaused = true;
    // The loop walks a copy so that callbacks which change m_vtRunning cannot disturb it. Children
    // not yet started by their dependencies are not paused.
    const std::vector<CAnimation*> running = m_vtRunning;
    for (CAnimation* child : running) child->Pause();
    if (m_pDelayedAnimation) m_pDelayedAnimation->Pause();
    Notify(Notification::Pause);
    return S_OK;
}

HRESULT CAnimationSet::Resume() {
    if (!m_bPaused) return S_FALSE;
    m_bPaused = false;
    // The running children and the delay animation are resumed, mirroring Pause.
    const std::vector<CAnimation*> running = m_vtRunning;
    for (CAnimation* child : running) child->Resume();
    if (m_pDelayedAnimation) m_pDelayedAnimation->Resume();
    Notify(Notification::Resume);
    return S_OK;
}
