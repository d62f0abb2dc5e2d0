// ComApartment: COM made usable on the calling thread for as long as the object
// lives, on whatever thread the caller is.
//
// A thread that has not initialised COM joins the process's multithreaded
// apartment (which needs no message loop) and leaves it again when the object
// goes; a thread already in an apartment of either kind keeps it, and the
// balancing call is made exactly when this object's own call counted. Create
// and destroy it on the same thread; every COM object used under it must be
// released before it goes.
#ifndef SHOW_VIEWER_PICTURE_WIC_COM_APARTMENT_H
#define SHOW_VIEWER_PICTURE_WIC_COM_APARTMENT_H

class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

  // False when COM cannot be used on this thread (ole32 missing included).
  bool Usable() const { return usable_; }

 private:
  bool usable_ = false;
  bool mustUninitialize_ = false;
};

#endif
