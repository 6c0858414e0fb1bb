// A flat colour, diffusely lit: "color" lit by a light at "LightPosition" (the camera's eye), with the
// normals turned by "matRotation" rather than by the world matrix, so the light slides over the turning
// surface on its own. Unlit parts are black, which the googly sphere's blend (source colour, one)
// leaves as it is; a faint rim of the colour keeps the silhouette.

float4x4 matWorldViewProjection = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
float4x4 matWorld = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
float4x4 matRotation = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
float3 LightPosition = {0, 0, -100};
float4 color = {1, 1, 1, 1};

vertex {
    out vec3 worldPosition;
    out vec3 normal;

    void vs() {
        gl_Position = matWorldViewProjection * vec4(inPosition.xyz, 1.0);
        worldPosition = (matWorld * vec4(inPosition.xyz, 1.0)).xyz;
        normal = (matRotation * vec4(inNormal, 0.0)).xyz;
    }
}

fragment {
    in vec3 worldPosition;
    in vec3 normal;

    void ps() {
        vec3 n = normalize(normal);
        vec3 toLight = normalize(LightPosition - worldPosition);
        float diffuse = max(dot(n, toLight), 0.0);
        // Powers by multiplication: cheaper than pow's logarithm and exponential.
        float d2 = diffuse * diffuse, d4 = d2 * d2, d8 = d4 * d4, d16 = d8 * d8;
        float highlight = d16 * d8 * d4 * d2;  // to the 30th power
        float edge = 1.0 - abs(dot(n, toLight));
        float e2 = edge * edge;
        float rim = e2 * e2;
        // The colour alone in the light and only the highlight white, so that a pure colour stays pure
        // (the green sphere multiplies the picture beneath by 1 + c: its green doubles there, the other
        // channels keep). The normals turn apart from the surface, so the light often falls on the far
        // side: a glow of the colour keeps the near side from going out.
        vec3 lit = color.rgb * (diffuse + 0.3 * rim + 0.35) + 0.6 * highlight;
        outColor = vec4(clamp(lit, 0.0, 1.0), color.a);
    }
}

technique Diffuse {
    pass 0 { vertex = vs; fragment = ps; }
}
