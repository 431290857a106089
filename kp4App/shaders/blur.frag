#version 440
// One pass of a Gaussian blur along `delta` (one texel of the source in that direction): two
// passes, across and down, blur in both.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 delta;
    float deviation;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    // Taps reach three deviations each way, at most 32 texels.
    int reach = int(min(ceil(3.0 * deviation), 32.0));
    float spread = 2.0 * max(deviation, 0.01) * max(deviation, 0.01);
    vec4 sum = texture(source, qt_TexCoord0);
    float total = 1.0;
    for (int i = 1; i <= reach; ++i) {
        float weight = exp(-float(i * i) / spread);
        vec2 offset = float(i) * delta;
        sum += weight * (texture(source, qt_TexCoord0 + offset) + texture(source, qt_TexCoord0 - offset));
        total += 2.0 * weight;
    }
    fragColor = sum / total * qt_Opacity;
}
