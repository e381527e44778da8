// A set of animations played together: each child starts at the set's start, or when a predecessor
// starts (kind 0) or ends (kind 1); the set waits for its own delay first and ends when its last child
// ends. Children belong to the concrete set that creates them.
#pragma once

#include <memory>
#include <vector>

#include "ui/toolkit/animation/Animation.h"

class CAnimationSet : public CAnimation {
public:
    static constexpr int kStartWithPredecessor = 0;   // start when the predecessor starts
    static constexpr int kStartAfterPredecessor = 1;  // start when the predecessor ends

    // Watches the end of each child; the set ends when every child has ended.
    class CAnimationSetListener : public CAnimation::CAnimationListener {
    public:
        explicit CAnimationSetListener(CAnimationSet& set) : m_set(set) {}
        void OnAnimationStart(CAnimation*) override {}
        void OnAnimationEnd(CAnimation* child) override;
        void OnAnimationPause(CAnimation*) override {}
        void OnAnimationResume(CAnimation*) override {}
        void OnAnimationCancel(CAnimation*) override {}

    private:
        CAnimationSet& m_set;
    };

    // Listens to one predecessor for one edge of a node and starts the node once no edge is left.
    class CAnimationDependencyListener : public CAnimation::CAnimationListener {
    public:
        CAnimationDependencyListener(CAnimationSet& set, size_t node, CAnimation* predecessor, int kind)
            : m_set(set), m_nNode(node), m_pPredecessor(predecessor), m_nKind(kind) {}
        void OnAnimationStart(CAnimation*) override;
        void OnAnimationEnd(CAnimation*) override;
        void OnAnimationPause(CAnimation*) override {}
        void OnAnimationResume(CAnimation*) override {}
        void OnAnimationCancel(CAnimation*) override {}
        CAnimation* Predecessor() const { return m_pPredecessor; }

    private:
        void Release();
        CAnimationSet& m_set;
        size_t m_nNode;
        CAnimation* m_pPredecessor;
        int m_nKind;
        bool m_bDone = false;
    };

    // Waits for the set's delay (one value going linearly from 0 to 1 over it) and then starts the set.
    class CDelayedAnimation : public CValueAnimation, public CAnimation::CAnimationListener {
    public:
        CDelayedAnimation(CAnimationSet& set, UI_ANIMATION_SECONDS delay);
        void OnAnimationStart(CAnimation*) override {}
        void OnAnimationEnd(CAnimation*) override;
        void OnAnimationPause(CAnimation*) override {}
        void OnAnimationResume(CAnimation*) override {}
        void OnAnimationCancel(CAnimation*) override {}

    private:
        CAnimationSet& m_set;
    };

    CAnimationSet() : m_setListener(*this) {}
    ~CAnimationSet() override;

    // Initializes every child in the order they were added; the first failure is returned.
    HRESULT Initialize() override;
    // Sets are built once and played once: these return E_NOTIMPL.
    HRESULT Uninitialize() override { return E_NOTIMPL; }
    HRESULT Reinitialize() override { return E_NOTIMPL; }
    HRESULT Finish(UI_ANIMATION_SECONDS) override { return E_NOTIMPL; }
    HRESULT Stop() override { return E_NOTIMPL; }
    // Now when m_dDelay <= 0, otherwise through a new delayed animation. E_FAIL for a dependency cycle.
    HRESULT Start() override;
    // Passed on to the running children (and the delay), then to the set's listeners.
    HRESULT Pause() override;
    HRESULT Resume() override;

    // E_INVALIDARG for a null or already added child.
    HRESULT AddAnimation(CAnimation* child);
    // child starts with (kind 0) or after (kind 1) predecessor; both must be children of the set.
    HRESULT AddDependency(CAnimation* child, CAnimation* predecessor, int kind);
    // Child i (from 1) gets m_dDelay = i x step and starts with child i - 1; children not yet in the set
    // are added.
    HRESULT AddStaggered(const std::vector<CAnimation*>& children, UI_ANIMATION_SECONDS step);

    bool IsRunning(const CAnimation* child) const;

protected:
    HRESULT StartNow();

private:
    struct Edge {
        size_t predecessor;
        int kind;
    };
    struct Node {
        CAnimation* animation;
        std::vector<Edge> edges;
        size_t pending = 0;  // edges not yet satisfied in this run
        bool ended = false;
    };

    int FindNode(const CAnimation* animation) const;
    bool OrderNodes(std::vector<size_t>& order) const;
    void DetachRunListeners();
    void OnEdgeSatisfied(size_t node);
    void OnChildEnd(CAnimation* child);
    void EndIfAllEnded();

    std::vector<Node> m_vtNodes;
    bool m_bHasDependencies = false;
    std::vector<CAnimation*> m_vtRunning;
    CAnimationSetListener m_setListener;
    std::vector<std::unique_ptr<CAnimationDependencyListener>> m_vtDependencyListeners;
    std::unique_ptr<CDelayedAnimation> m_pDelayedAnimation;
    bool m_bStarting = false;
    bool m_bPaused = false;
};
