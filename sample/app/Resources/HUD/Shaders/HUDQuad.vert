// Every corner of a HUD quad carries the quad's world anchor as its position and, as its second texture coordinate,
// its offset from the anchor in screen pixels with y up. The anchor is projected, and the offset added in clip space,
// so plates keep their pixel size whatever the camera. _ReverseY is -1 where the screen's y runs down.
uniform float _ReverseY;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = uMainTexRect.xy + aUv * uMainTexRect.zw;
    vColor = aColor * uColor;
    vec4 clip = uViewProjection * uModel * vec4(aPosition, 1.0);
    vec2 offset = vec2(aUv2.x, aUv2.y * _ReverseY);
    clip.xy += offset * 2.0 / uViewportSize * clip.w;
    gl_Position = clip;
}
