/*
 * Forwards each view operation to the target inside a lambda that runs on the window thread. The
 * lambdas capture arguments and locals by reference, which holds only because CallOnWindowThread
 * keeps the caller waiting until they have run.
 */
#include "view_proxy.h"

namespace varnel {

void ViewProxy::InsertAtEnd(int listId, const std::string& text) {
  env_.CallOnWindowThread([&] { target_.InsertAtEnd(listId, text); });
}

std::string ViewProxy::FirstText(int listId) {
  // The text comes back through this local, which the lambda fills before the worker goes on.
  std::string text;
  env_.CallOnWindowThread([&] { text = target_.FirstText(listId); });
  return text;
}

void ViewProxy::DeleteFirst(int listId) {
  env_.CallOnWindowThread([&] { target_.DeleteFirst(listId); });
}

int ViewProxy::Count(int listId) {
  int n = 0;
  env_.CallOnWindowThread([&] { n = target_.Count(listId); });
  return n;
}

void ViewProxy::ResetContent(int listId) {
  env_.CallOnWindowThread([&] { target_.ResetContent(listId); });
}

void ViewProxy::SetText(int labelId, const std::string& text) {
  env_.CallOnWindowThread([&] { target_.SetText(labelId, text); });
}

void ViewProxy::SetBarPos(int barId, int pos) {
  env_.CallOnWindowThread([&] { target_.SetBarPos(barId, pos); });
}

void ViewProxy::EnableButton(int buttonId, bool enabled) {
  env_.CallOnWindowThread([&] { target_.EnableButton(buttonId, enabled); });
}

}  // namespace varnel
