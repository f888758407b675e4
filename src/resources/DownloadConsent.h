#pragma once

namespace QelEngine {

/// The user's answer to the question whether to download. UpdateMgr is one, and stands in its Hub slot; VersionModel
/// looks at it once a frame while a download waits.
struct DownloadConsent {
    /// -1 pending, 1 go on, 0 give up.
    int m_askResult = -1;
};

}  // namespace QelEngine
