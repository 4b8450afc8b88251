#include "cef/runtime/page/HandledEvents.h"

const std::unordered_set<std::string>& HandledEvents::Methods() {
  static const std::unordered_set<std::string> methods = {
      // the page and its frames
      "Page.frameNavigated", "Page.navigatedWithinDocument", "Page.frameAttached", "Page.frameDetached",
      "Page.frameStartedLoading", "Page.frameStoppedLoading", "Page.loadEventFired", "Runtime.bindingCalled",
      // the navigation watch and its load errors (no Fetch or Page event names a failed
      // load's net error for every navigation)
      "Fetch.requestPaused", "Network.requestWillBeSent", "Network.loadingFinished", "Network.loadingFailed",
      // pop-ups, dialogs, crashes, the stream
      "Page.windowOpen", "Page.javascriptDialogOpening", "Inspector.targetCrashed", "Page.screencastFrame",
      "Page.fileChooserOpened",
      // targets: the broker's on the browser's session, a page's frames on the page's
      "Target.attachedToTarget", "Target.detachedFromTarget", "Runtime.executionContextCreated",
      // downloads, from the browser's session, routed to the page whose frame began them
      "Browser.downloadWillBegin", "Browser.downloadProgress",
  };
  return methods;
}
