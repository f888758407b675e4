#pragma once

#include <string>

#include "platform/async/Task.h"
#include "platform/graphics/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"

/// Shows an image file of the streaming-assets folder in the image or raw image of its own object, and loads it
/// again whenever `url` changes. An image that fails to load is asked for again after a wait that doubles from 1 to
/// 60 seconds, and at once when the address changes. Main thread only.
class StreamingSprite final : public Platform::Component {
public:
    /// The address whose image is shown.
    std::string lastUrl;
    /// Shown until the first image has loaded.
    Ref<Platform::Sprite> defaultSprite;
    /// Relative to the streaming-assets folder.
    std::string url;
    /// Resizes the image to the texture's size after each load.
    bool setNativeSize = false;
    /// The last image update begun.
    Task<> UpdateImageHandle;

    /// Shows the default sprite, if there is one.
    void SetDefault();
    /// Loads and shows the image of `url` unless it is shown already. Fails when the file cannot be had.
    Task<> UpdateImage();

    /// A texture of the image at that address; fails when the request does not succeed. An image that cannot be
    /// decoded gives a texture of 2 x 2 transparent pixels.
    static Task<Ref<Platform::Texture>> LoadTextureAsync(std::string url);

private:
    static constexpr double kFirstRetrySeconds = 1;
    static constexpr double kLongestRetrySeconds = 60;

    void OnCreate() override;
    void OnFrame() override;

    bool WaitsToRetry() const;

    Ref<Platform::RawImage> m_rawImage;
    Ref<Platform::Image> m_image;
    std::string m_failedUrl;
    double m_retryDelay = 0;
    double m_retryAt = 0;
};
