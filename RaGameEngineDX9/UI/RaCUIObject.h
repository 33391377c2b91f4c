// RaCUIObject: the reference-counted base of the UI's small heap objects (the delayed UI events
// among them). An object starts with one reference; ReleaseUIObject gives one back and calls
// Destroy once the last one is gone. An optional observer hears every release, before and after the
// count drops; Destroy releases it with the object.
#pragma once

class RaCUIObject;

class RaIUIObjectObserver
{
  public:
    virtual ~RaIUIObjectObserver() = default;
    // Around each release of the object: count is the reference count before, then after it dropped.
    virtual void OnBeforeRelease(RaCUIObject *object, int count) = 0;
    virtual void OnAfterRelease(RaCUIObject *object, int count) = 0;
    // The object goes; the observer is not told of it again.
    virtual void Release() = 0;
};

class RaCUIObject
{
  public:
    RaCUIObject() = default;
    RaCUIObject(const RaCUIObject &) = delete;
    RaCUIObject &operator=(const RaCUIObject &) = delete;

    void AddRef();
    int GetRefCount() const;
    // The observer is kept (one reference, released by Destroy); null for none.
    void SetObserver(RaIUIObjectObserver *observer);
    RaIUIObjectObserver *GetObserver() const;

    // Releases the observer, when there is one, then deletes the object.
    virtual void Destroy();

  protected:
    virtual ~RaCUIObject() = default;

  private:
    friend void ReleaseUIObject(RaCUIObject *object);

    int m_nRefCount = 1;
    RaIUIObjectObserver *m_pObserver = nullptr;
};

// Gives one reference back; below 1 the object's Destroy runs. Null does nothing.
void ReleaseUIObject(RaCUIObject *object);
