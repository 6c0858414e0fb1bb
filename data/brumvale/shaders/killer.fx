// The boxes: pass 0 lays down depth and stencil only (its draws turn colour writes off), pass 1 a lit,
// textured box. The draws give no world matrix, so pass 1 lights in the camera's own space, which it
// recovers from the projection: the facing ratio, a warm key light from the direction of the eye
// ("LightPosition") that swings across the faces as the eye circles, a cool rim and a gold highlight.
// "fade" is the light's strength: 0 black, 1 the boxes as they are, 3 burning bright.

float4x4 matWorldViewProjection = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
texture tex0 { filter = linear; mipfilter = linear; address = wrap; }
float3 LightPosition = {0, 0, -200};
float fade = 1;

vertex {
    // Passes 0 and 1 must place every vertex identically: the carved boxes test depth for equality.
    invariant gl_Position;
    out vec2 uv;
    out vec3 viewPosition;
    out vec3 viewNormal;
    // The key light's direction: the parameters alone decide it, so it is worked out once a vertex
    // instead of once a pixel (an arc tangent and a sine).
    flat out vec3 key;

    void vsDepth() {
        gl_Position = matWorldViewProjection * vec4(inPosition.xyz, 1.0);
        uv = vec2(0.0);
        viewPosition = vec3(0.0);
        viewNormal = vec3(0.0);
        key = vec3(0.0);
    }

    // Clip x and y are the camera's x and y times the projection's scales, clip w its depth; the scales
    // are the lengths of the matrix's x and y columns over that of its w column (the world scale
    // cancels out).
    void vsLit() {
        mat4 m = matWorldViewProjection;
        gl_Position = m * vec4(inPosition.xyz, 1.0);
        float depthAxis = length(vec3(m[0][3], m[1][3], m[2][3]));
        vec2 scales = vec2(length(vec3(m[0][0], m[1][0], m[2][0])), length(vec3(m[0][1], m[1][1], m[2][1])));
        scales = depthAxis > 0.0 ? scales / depthAxis : vec2(1.0);
        vec4 n = m * vec4(inNormal, 0.0);
        viewPosition = vec3(gl_Position.xy / scales, gl_Position.w);
        viewNormal = vec3(n.xy / scales, n.w);
        uv = inTexCoord0.xy;
        float swing = length(LightPosition.xz) > 0.0 ? atan(LightPosition.x, LightPosition.z) : 0.0;
        key = normalize(vec3(0.8 * sin(swing), 0.55, -0.6));
    }
}

fragment {
    in vec2 uv;
    in vec3 viewPosition;
    in vec3 viewNormal;
    flat in vec3 key;

    void depthOnly() {
        outColor = vec4(0.0);
    }

    void lit() {
        vec3 n = normalize(viewNormal);
        vec3 toEye = normalize(-viewPosition);
        float facing = dot(n, toEye);
        // Faces turned away are left out, so that boxes drawn without culling or depth stay solid.
        if (facing < -0.02) discard;
        facing = max(facing, 0.0);

        float diffuse = max(dot(n, key), 0.0);
        // Powers by multiplication: cheaper than pow's logarithm and exponential.
        float h = max(dot(n, normalize(key + toEye)), 0.0);
        float h2 = h * h, h4 = h2 * h2, h8 = h4 * h4, h32 = h8 * h8 * h8 * h8;
        float highlight = h32 * h8;  // to the 40th power
        float edge = 1.0 - facing;
        float rim = edge * edge * edge;

        vec3 surface = texture(tex0, uv).rgb;
        vec3 light = vec3(0.16, 0.10, 0.30) + 0.55 * facing + vec3(1.0, 0.78, 0.55) * 0.7 * diffuse;
        vec3 colour = surface * light + vec3(0.15, 0.75, 1.0) * 0.45 * rim + vec3(1.0, 0.9, 0.6) * 0.5 * highlight;
        // Exposure: soft at the top, so that strong light glows instead of clipping.
        vec3 exposed = 1.0 - exp(-1.6 * max(fade, 0.0) * colour);
        outColor = vec4(exposed, 1.0);
    }
}

technique Boxes {
    pass 0 { vertex = vsDepth; fragment = depthOnly; }
    pass 1 { vertex = vsLit; fragment = lit; }
}
